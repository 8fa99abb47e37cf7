// Opens an exported glTF file with three.js's GLTFLoader, reports what three.js made of
// it, and draws it: the front view as the viewer starts (orthographic, the same scale), or
// a turned, shaded view for a picture. The test drives it through window.exportView.
import * as THREE from 'three';
import {GLTFLoader} from 'three/addons/loaders/GLTFLoader.js';

const canvas = document.getElementById('view');
const renderer = new THREE.WebGLRenderer({canvas, alpha: true, antialias: false, preserveDrawingBuffer: true});
renderer.setPixelRatio(1);
let loaded = null;

function summarize(gltf) {
  const meshes = [];
  gltf.scene.updateMatrixWorld(true);
  gltf.scene.traverse((object) => { if (object.isMesh) meshes.push(object); });
  const summary = {meshes: meshes.length};
  if (meshes.length !== 1) return summary;
  const mesh = meshes[0];
  const geometry = mesh.geometry;
  const position = geometry.getAttribute('position');
  const normal = geometry.getAttribute('normal');
  const colour = geometry.getAttribute('color');
  const world = (i) => new THREE.Vector3().fromBufferAttribute(position, i).applyMatrix4(mesh.matrixWorld).toArray();
  const box = new THREE.Box3().setFromObject(gltf.scene);
  let worstNormal = 0;
  for (let i = 0; normal && i < normal.count; ++i) {
    worstNormal = Math.max(worstNormal, Math.abs(new THREE.Vector3().fromBufferAttribute(normal, i).length() - 1));
  }
  let colourLow = Infinity;
  let colourHigh = -Infinity;
  for (let i = 0; colour && i < colour.count * colour.itemSize; ++i) {
    colourLow = Math.min(colourLow, colour.array[i]);
    colourHigh = Math.max(colourHigh, colour.array[i]);
  }
  const side = Math.round(Math.sqrt(position.count));
  return Object.assign(summary, {
    vertices: position.count,
    triangles: (geometry.index ? geometry.index.count : position.count) / 3,
    minimum: box.min.toArray(),
    maximum: box.max.toArray(),
    // The vertices at u, v = (0, 0), (1, 0), (0, 1), (1, 1): net points 0, 3, 12 and 15.
    corners: [0, side - 1, side * (side - 1), side * side - 1].map(world),
    normals: normal ? normal.count : 0,
    worstNormal,
    colours: colour ? colour.count : 0,
    colourRange: [colourLow, colourHigh],
    uvs: geometry.getAttribute('uv') ? geometry.getAttribute('uv').count : 0,
    vertexColours: Boolean(mesh.material.vertexColors),
    doubleSided: mesh.material.side === THREE.DoubleSide,
  });
}

async function open(url) {
  const gltf = await new GLTFLoader().loadAsync(url);
  loaded = gltf;
  return summarize(gltf);
}

// Pixels of a frame of `size` square pixels, rows from the top, as base64 RGBA.
function readBack(size) {
  const gl = renderer.getContext();
  const rows = new Uint8Array(size * size * 4);
  gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, rows);
  let text = '';
  for (let y = size - 1; y >= 0; --y) {
    const row = rows.subarray(y * size * 4, (y + 1) * size * 4);
    for (let i = 0; i < row.length; i += 0x8000) text += String.fromCharCode.apply(null, row.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

// The viewer's start-up frame: 1000 pixels across 1000 / 3 units, the origin at pixel
// (500, 500), seen from +z looking down -z. A light at the eye; the background left clear
// (alpha 0), so every pixel with alpha is the surface.
function frontView(size) {
  renderer.setSize(size, size, false);
  renderer.setClearColor(0x000000, 0);
  const half = 500 / 3;
  const camera = new THREE.OrthographicCamera(-half, half, half, -half, 1, 2000);
  camera.position.set(0, 0, 1000);
  camera.lookAt(0, 0, 0);
  const scene = new THREE.Scene();
  scene.add(loaded.scene);
  scene.add(new THREE.AmbientLight(0xffffff, 0.6));
  const light = new THREE.DirectionalLight(0xffffff, 2);
  light.position.set(0, 0, 1);
  scene.add(light);
  renderer.render(scene, camera);
  const pixels = readBack(size);
  scene.remove(loaded.scene);
  return pixels;
}

// A picture: the surface seen from above right to show its shape, lit from above, on a light
// ground that takes its soft shadow.
function picture(size) {
  renderer.setSize(size, size, false);
  renderer.setClearColor(0xf3f3ef, 1);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = THREE.PCFShadowMap;
  const scene = new THREE.Scene();
  scene.add(loaded.scene);
  loaded.scene.traverse((object) => { if (object.isMesh) object.castShadow = true; });
  const box = new THREE.Box3().setFromObject(loaded.scene);
  const centre = box.getCenter(new THREE.Vector3());
  const radius = box.getBoundingSphere(new THREE.Sphere()).radius;
  const camera = new THREE.PerspectiveCamera(30, 1, radius / 10, radius * 20);
  const eye = new THREE.Vector3(0.55, 0.45, 1).normalize().multiplyScalar(radius / Math.sin(THREE.MathUtils.degToRad(15)) * 1.05);
  camera.position.copy(centre).add(eye);
  camera.lookAt(centre);
  scene.add(new THREE.HemisphereLight(0xffffff, 0x8a8a80, 0.55));
  const key = new THREE.DirectionalLight(0xffffff, 3.2);
  key.position.copy(centre).add(new THREE.Vector3(-0.3, 1, 0.3).normalize().multiplyScalar(radius * 3));
  key.target.position.copy(centre);
  key.castShadow = true;
  key.shadow.mapSize.set(2048, 2048);
  key.shadow.radius = 6;
  Object.assign(key.shadow.camera, {left: -2 * radius, right: 2 * radius, top: 2 * radius, bottom: -2 * radius,
                                    near: radius / 10, far: radius * 8});
  key.shadow.camera.updateProjectionMatrix();
  scene.add(key, key.target);
  const ground = new THREE.Mesh(new THREE.PlaneGeometry(radius * 12, radius * 12), new THREE.ShadowMaterial({opacity: 0.18}));
  ground.rotation.x = -Math.PI / 2;
  ground.position.set(centre.x, box.min.y - radius * 0.25, centre.z);
  ground.receiveShadow = true;
  scene.add(ground);
  renderer.render(scene, camera);
  scene.remove(loaded.scene);
}

window.exportView = {open, frontView, picture};
window.exportViewReady = true;
