// node validate_gltf.js FILE: runs the Khronos glTF validator on FILE and prints its
// issue counts and messages as JSON. Exit status 0 when it found no error and no warning,
// 1 when it did, 3 when it could not run.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    // The files embed everything; any outside resource is a fault.
    externalResourceFunction: (uri) => Promise.reject(new Error(`outside resource ${uri}`)),
  })
  .then((report) => {
    const issues = report.issues;
    console.log(JSON.stringify({
      errors: issues.numErrors,
      warnings: issues.numWarnings,
      infos: issues.numInfos,
      hints: issues.numHints,
      messages: issues.messages.map((m) => `${m.code} ${m.pointer || ''}: ${m.message}`),
    }));
    process.exit(issues.numErrors === 0 && issues.numWarnings === 0 ? 0 : 1);
  })
  .catch((error) => {
    console.error(String(error));
    process.exit(3);
  });
