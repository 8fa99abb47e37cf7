// node make_service_worker.mjs TEMPLATE PAGE_DIR FILE...: writes PAGE_DIR/sw.js from the
// template, with the page's FILEs (names in PAGE_DIR; "./" stands for the page itself) to
// keep and, as its version, a digest of their bytes, so that every new build is taken up.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [template, pageDir, ...files] = process.argv.slice(2);
if (!template || !pageDir || files.length === 0) {
  console.error('usage: node make_service_worker.mjs TEMPLATE PAGE_DIR FILE...');
  process.exit(2);
}
const digest = crypto.createHash('sha256');
for (const file of files) {
  const name = file === './' ? 'index.html' : file;
  digest.update(name + '\0');
  digest.update(fs.readFileSync(path.join(pageDir, name)));
}
const text = fs.readFileSync(template, 'utf8')
  .replace('@VERSION@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(files));
const out = path.join(pageDir, 'sw.js');
fs.writeFileSync(out + '.tmp', text);
fs.renameSync(out + '.tmp', out);
