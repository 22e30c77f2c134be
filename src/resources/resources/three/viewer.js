// The 3D preview of a project whose input is a model: asks the program's "callback"
// object for the model file, shows it lit on a neutral background and lets the user turn
// it with the mouse. window.previewState tells the program (and its tests) how far it got.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { STLLoader } from 'three/addons/loaders/STLLoader.js';

const status = document.getElementById('status');
window.previewState = 'starting';

function report(state, text) {
  window.previewState = state;
  status.textContent = text || '';
}

function bytesOf(base64) {
  const raw = atob(base64);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i)
    bytes[i] = raw.charCodeAt(i);
  return bytes.buffer;
}

let renderer;
try {
  renderer = new THREE.WebGLRenderer({ antialias: true });
} catch (error) {
  report('error', 'This computer cannot show 3D graphics here.');
}

const scene = new THREE.Scene();
scene.background = new THREE.Color(0x2b2b2b);
const camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1000);
scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 2.0));
const sun = new THREE.DirectionalLight(0xffffff, 2.0);
sun.position.set(3, 5, 4);
scene.add(sun);

function resize() {
  if (!renderer)
    return;
  renderer.setSize(window.innerWidth, window.innerHeight);
  camera.aspect = window.innerWidth / Math.max(1, window.innerHeight);
  camera.updateProjectionMatrix();
}

// Centres the object and moves the camera back until it fits the view.
function frame(object) {
  const box = new THREE.Box3().setFromObject(object);
  const size = box.getSize(new THREE.Vector3());
  const centre = box.getCenter(new THREE.Vector3());
  object.position.sub(centre);
  const radius = Math.max(size.x, size.y, size.z, 1e-6);
  camera.near = radius / 100;
  camera.far = radius * 100;
  camera.position.set(0, radius * 0.4, radius * 1.8);
  camera.lookAt(0, 0, 0);
  camera.updateProjectionMatrix();
}

function meshOf(geometry) {
  geometry.computeVertexNormals();
  return new THREE.Mesh(geometry, new THREE.MeshStandardMaterial({ color: 0xc8c8c8, metalness: 0.1, roughness: 0.7 }));
}

function parse(model) {
  const buffer = bytesOf(model.data);
  switch (model.suffix) {
  case 'glb':
  case 'gltf':
    return new Promise((resolve, reject) =>
      new GLTFLoader().parse(buffer, '', (gltf) => resolve(gltf.scene), reject));
  case 'obj':
    return Promise.resolve(new OBJLoader().parse(new TextDecoder().decode(buffer)));
  case 'stl':
    return Promise.resolve(meshOf(new STLLoader().parse(buffer)));
  default:
    return Promise.reject(new Error('This kind of 3D file cannot be previewed: ' + model.name));
  }
}

function show(model) {
  if (model.error) {
    report('error', model.error);
    return;
  }
  parse(model).then((object) => {
    scene.add(object);
    frame(object);
    report('loaded', '');
  }).catch((error) => report('error', String(error.message || error)));
}

if (renderer) {
  document.body.appendChild(renderer.domElement);
  const controls = new OrbitControls(camera, renderer.domElement);
  controls.enableDamping = true;
  window.addEventListener('resize', resize);
  resize();
  renderer.setAnimationLoop(() => {
    controls.update();
    renderer.render(scene, camera);
  });
}

new QWebChannel(qt.webChannelTransport, (channel) => {
  window.previewCallback = channel.objects.callback;
  if (!renderer)
    return;
  report('connected', '');
  channel.objects.callback.model(show);
});
