// The 3D view of a converted take: the skeleton of the BVH text as bones
// (a rod from each joint to each child, a ball at each joint) on a floor
// grid, with orbit controls that follow the root, playing at the file's own
// frame time times a chosen speed; frame steps, camera presets (front, side,
// top) and a reset, the joint under the pointer (or a marked one) named
// in a label beside it, and a PNG picture of the view.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { parseBvh, pose } from './bvh.js';

export class TakeView {
  // container: the element the canvas goes in; onFrame(frame) is told each
  // frame shown (from 0).
  // label: the element that names a joint (positioned in container).
  constructor(container, onFrame, label = null) {
    this.onFrame = onFrame;
    this.container = container;
    this.label = label;
    this.speed = 1;
    this.marked = -1;
    this.pointer = null;
    // The drawing buffer is kept after each frame, so that a picture of it can be taken.
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    container.appendChild(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0xf4f6f8);
    this.camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1e7);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.enableDamping = false;
    this.controls.addEventListener('change', () => this.render());
    this.take = null;
    this.frame = 0;
    this.playing = false;
    this.raycaster = new THREE.Raycaster();
    const canvas = this.renderer.domElement;
    canvas.addEventListener('pointermove', (event) => {
      const box = canvas.getBoundingClientRect();
      this.pointer = { x: event.clientX - box.left, y: event.clientY - box.top, width: box.width, height: box.height };
      this.nameJoint();
    });
    canvas.addEventListener('pointerleave', () => {
      this.pointer = null;
      this.nameJoint();
    });
    this.resize(container);
    new ResizeObserver(() => this.resize(container)).observe(container);
  }

  resize(container) {
    const width = Math.max(1, container.clientWidth);
    const height = Math.max(1, container.clientHeight);
    this.renderer.setSize(width, height, false);
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  // Shows the take of a BVH text; throws when the text cannot be read.
  show(bvhText) {
    const take = parseBvh(bvhText);
    this.stop();
    if (this.group) this.scene.remove(this.group);
    this.take = take;
    const { joints } = take;
    this.pairs = [];
    joints.forEach((joint, n) => {
      if (joint.parent) this.pairs.push([joints.indexOf(joint.parent), n]);
    });
    this.fit();
    // Bones as cylinders of unit height along y, stretched and turned each
    // frame; a sphere at each joint.
    const radius = this.extent / 90;
    const boneShape = new THREE.CylinderGeometry(radius, radius, 1, 8);
    const jointShape = new THREE.SphereGeometry(radius * 1.8, 12, 8);
    const boneColour = new THREE.MeshLambertMaterial({ color: 0x1f5fbf });
    const jointColour = new THREE.MeshLambertMaterial({ color: 0xd9480f });
    this.group = new THREE.Group();
    this.bones = this.pairs.map(() => this.group.add(new THREE.Mesh(boneShape, boneColour)).children.at(-1));
    this.joints = joints.map(() => this.group.add(new THREE.Mesh(jointShape, jointColour)).children.at(-1));
    this.scene.add(this.group);
    this.followed = null;
    this.marked = -1;
    this.frame = 0;
    this.setFrame(0);
  }

  // The joints' names, in the order of the file (end sites as "NAME end").
  get jointNames() {
    return this.take ? this.take.joints.map((joint) => joint.name) : [];
  }

  // Names joint n (-1: none) beside it, for as long as the pointer names none.
  markJoint(n) {
    this.marked = n;
    this.nameJoint();
  }

  // The label: the joint under the pointer by its name, beside the pointer;
  // else the marked joint's, beside it.
  nameJoint() {
    if (!this.label) return;
    let shown = null;
    if (this.pointer && this.joints) {
      const at = new THREE.Vector2((this.pointer.x / this.pointer.width) * 2 - 1, 1 - (this.pointer.y / this.pointer.height) * 2);
      this.raycaster.setFromCamera(at, this.camera);
      const hit = this.raycaster.intersectObjects(this.joints, false)[0];
      if (hit) shown = { n: this.joints.indexOf(hit.object), x: this.pointer.x, y: this.pointer.y };
    }
    if (!shown && this.marked >= 0 && this.joints && this.marked < this.joints.length) {
      const point = this.joints[this.marked].position.clone().project(this.camera);
      const box = this.renderer.domElement.getBoundingClientRect();
      shown = { n: this.marked, x: ((point.x + 1) / 2) * box.width, y: ((1 - point.y) / 2) * box.height };
    }
    this.label.hidden = !shown;
    if (!shown) return;
    this.label.textContent = this.take.joints[shown.n].name;
    // Beside the point, and inside the view.
    const box = this.renderer.domElement.getBoundingClientRect();
    const left = Math.max(0, Math.min(shown.x + 12, box.width - this.label.offsetWidth - 4));
    const top = Math.max(0, Math.min(shown.y + 12, box.height - this.label.offsetHeight - 4));
    this.label.style.left = `${Math.round(left)}px`;
    this.label.style.top = `${Math.round(top)}px`;
    this.label.dataset.joint = String(shown.n);
  }

  // Looks at the figure from the front (+z), the side (+x) or the top (+y),
  // at the distance of the fitted view; 'reset' brings back the fitted view
  // (its direction, distance and target) where the take is now.
  look(preset) {
    if (!this.take) return;
    const target = this.home.target.clone().add(this.followed.clone().sub(this.home.root));
    const distance = this.home.offset.length();
    const offsets = {
      front: new THREE.Vector3(0, 0, distance),
      side: new THREE.Vector3(distance, 0, 0),
      // Straight down, a hair to the front so that the orbit keeps its up.
      top: new THREE.Vector3(0, distance, distance * 1e-4),
      reset: this.home.offset.clone(),
    };
    this.controls.target.copy(target);
    this.camera.position.copy(target).add(offsets[preset]);
    this.controls.update();
    this.render();
  }

  // Where the camera looks from, seen from its target: a unit vector.
  get cameraDirection() {
    return this.camera.position.clone().sub(this.controls.target).normalize();
  }

  // A PNG picture of the view as it is drawn now (a Blob).
  picture() {
    this.render();
    return new Promise((resolve, reject) => {
      this.renderer.domElement.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the view gave no picture'))), 'image/png');
    });
  }

  // The camera at a distance that shows the whole figure, a floor grid
  // under the space the take moves through, and lights.
  fit() {
    const { frameCount, joints } = this.take;
    const figure = new THREE.Box3();
    const path = new THREE.Box3();
    const step = Math.max(1, Math.floor(frameCount / 50));
    for (let f = 0; f < Math.max(frameCount, 1); f += step) {
      const positions = frameCount > 0 ? pose(this.take, f) : new Float64Array(joints.length * 3);
      for (let i = 0; i < positions.length; i += 3) {
        const point = new THREE.Vector3(positions[i], positions[i + 1], positions[i + 2]);
        path.expandByPoint(point);
        if (f === 0) figure.expandByPoint(point);
      }
    }
    const size = figure.getSize(new THREE.Vector3());
    this.extent = Math.max(size.x, size.y, size.z, 1e-6);
    const pathSize = path.getSize(new THREE.Vector3());
    const floor = Math.max(pathSize.x, pathSize.z, this.extent) * 1.5;
    const centre = figure.getCenter(new THREE.Vector3());
    if (this.grid) this.scene.remove(this.grid);
    this.grid = new THREE.GridHelper(floor, Math.max(10, Math.round(floor / this.extent) * 4), 0x99a3ad, 0xd0d6dc);
    this.grid.position.set((path.min.x + path.max.x) / 2, path.min.y, (path.min.z + path.max.z) / 2);
    this.scene.add(this.grid);
    if (!this.lights) {
      this.lights = [new THREE.HemisphereLight(0xffffff, 0x667788, 1.6), new THREE.DirectionalLight(0xffffff, 1.4)];
      this.lights[1].position.set(1, 2, 1.5);
      for (const light of this.lights) this.scene.add(light);
    }
    this.controls.target.copy(centre);
    this.camera.position.set(centre.x + this.extent * 1.2, centre.y + this.extent * 0.5, centre.z + this.extent * 2.0);
    // The fitted view, for the presets and the reset: its target, its
    // offset from it, and the root over the floor at frame 0 (which the
    // camera follows from).
    const first = frameCount > 0 ? pose(this.take, 0) : new Float64Array(3);
    this.home = {
      target: centre.clone(),
      offset: this.camera.position.clone().sub(centre),
      root: new THREE.Vector3(first[0], 0, first[2]),
    };
    this.camera.near = this.extent / 1000;
    this.camera.far = this.extent * 1000;
    this.camera.updateProjectionMatrix();
    this.controls.update();
  }

  get frameCount() {
    return this.take ? this.take.frameCount : 0;
  }

  get jointCount() {
    return this.take ? this.take.joints.length : 0;
  }

  get frameTime() {
    return this.take ? this.take.frameTime : 0;
  }

  setFrame(frame) {
    if (!this.take || this.take.frameCount === 0) return;
    this.frame = Math.min(Math.max(0, Math.round(frame)), this.take.frameCount - 1);
    const positions = pose(this.take, this.frame);
    const at = (n) => new THREE.Vector3(positions[n * 3], positions[n * 3 + 1], positions[n * 3 + 2]);
    this.joints.forEach((mesh, n) => mesh.position.copy(at(n)));
    const up = new THREE.Vector3(0, 1, 0);
    this.pairs.forEach(([a, b], i) => {
      const from = at(a);
      const along = at(b).sub(from);
      const length = along.length();
      const mesh = this.bones[i];
      mesh.visible = length > this.extent * 1e-4;
      if (!mesh.visible) return;
      mesh.position.copy(from).addScaledVector(along, 0.5);
      mesh.quaternion.setFromUnitVectors(up, along.divideScalar(length));
      mesh.scale.set(1, length, 1);
    });
    // The camera goes along with the root over the floor.
    const root = at(0).setY(0);
    if (this.followed) {
      const step = root.clone().sub(this.followed);
      this.camera.position.add(step);
      this.controls.target.add(step);
      this.controls.update();
    }
    this.followed = root;
    this.render();
    if (this.onFrame) this.onFrame(this.frame);
  }

  // One frame on (or back, step -1), wrapping round at the ends.
  step(by) {
    if (!this.take || this.take.frameCount === 0) return;
    const count = this.take.frameCount;
    this.setFrame((((this.frame + by) % count) + count) % count);
  }

  // The playing speed, a factor of the file's frame time (0.25 to 2); a
  // take that plays goes on from where it is at the new speed.
  setSpeed(speed) {
    this.speed = Math.min(2, Math.max(0.25, Number(speed) || 1));
    if (this.playing) {
      this.stop();
      this.play();
    }
  }

  // Plays from the current frame at the file's frame time over the speed, looping.
  play() {
    if (!this.take || this.take.frameCount < 2 || this.playing) return;
    this.playing = true;
    let start = null;
    const from = this.frame;
    const tick = (now) => {
      if (!this.playing) return;
      if (start === null) start = now;
      const frame = (from + Math.floor(((now - start) / 1000) * this.speed / this.take.frameTime)) % this.take.frameCount;
      if (frame !== this.frame) this.setFrame(frame);
      this.animation = requestAnimationFrame(tick);
    };
    this.animation = requestAnimationFrame(tick);
  }

  stop() {
    this.playing = false;
    if (this.animation) cancelAnimationFrame(this.animation);
    this.animation = null;
  }

  render() {
    this.renderer.render(this.scene, this.camera);
    if (this.label && !this.label.hidden) this.nameJoint();
  }
}
