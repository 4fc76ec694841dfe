// The 3D view of a converted take: the skeleton of the BVH as bones (a rod
// from each joint to each child, a ball at each joint) on a floor grid, with
// orbit controls that follow the root, playing at the file's own frame time
// times a chosen speed; frame steps, camera presets (front, side, top) and a
// reset, the joint under the pointer (or a marked one) named in a label
// beside it, and a PNG picture of the view. A glTF's figure, when it has
// one, is drawn too, see-through over the bones.
//
// A second take can be compared with the first: drawn in other colours in
// the same place (overlaid), or in a view of its own beside the first's
// (side by side, its camera following its own root), at the frame that
// shows at the first take's time.
//
// The takes are BVH or glTF, opened with take.js. A BVH's frame is read
// when the frame is shown (bvh_index.js), so a take of hundreds of
// megabytes (a string, bytes or a Blob) shows without being parsed whole.
// Takes of different units (a glTF's metres and a BVH's skeleton units)
// are compared at a common size: the second is drawn scaled so that its
// figure at its first frame is as large as the first take's.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { comparedFrame, playedFrame } from './playback.js';
import { openTake } from './take.js';

const COLOURS = [
  { bone: 0x1f5fbf, joint: 0xd9480f }, // the take: blue bones, orange joints
  { bone: 0x9c36b5, joint: 0x2b8a3e }, // the one compared: purple bones, green joints
];

// One take's skeleton as meshes in a group, posed from joint positions.
class Figure {
  constructor(take, radius, colours) {
    const { joints } = take;
    this.pairs = [];
    joints.forEach((joint, n) => {
      if (joint.parent) this.pairs.push([joints.indexOf(joint.parent), n]);
    });
    // Bones as cylinders of unit height along y, stretched and turned each
    // frame; a sphere at each joint.
    const boneShape = new THREE.CylinderGeometry(radius, radius, 1, 8);
    const jointShape = new THREE.SphereGeometry(radius * 1.8, 12, 8);
    const boneColour = new THREE.MeshLambertMaterial({ color: colours.bone });
    const jointColour = new THREE.MeshLambertMaterial({ color: colours.joint });
    this.group = new THREE.Group();
    this.bones = this.pairs.map(() => this.group.add(new THREE.Mesh(boneShape, boneColour)).children.at(-1));
    this.joints = joints.map(() => this.group.add(new THREE.Mesh(jointShape, jointColour)).children.at(-1));
    this.disposables = [boneShape, jointShape, boneColour, jointColour];
    if (take.figure) {
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(take.figure.vertexCount * 3), 3));
      geometry.setIndex(new THREE.BufferAttribute(take.figure.indices, 1));
      // Light and faint, so that the bones' colours show through it.
      const material = new THREE.MeshLambertMaterial({ color: 0xb0b8c0, transparent: true, opacity: 0.25, depthWrite: false, side: THREE.DoubleSide });
      this.mesh = new THREE.Mesh(geometry, material);
      this.mesh.frustumCulled = false;
      this.group.add(this.mesh);
      this.disposables.push(geometry, material);
    }
  }

  // Puts the figure's mesh at vertices (3 a vertex) times scale.
  placeMesh(vertices, scale) {
    const attribute = this.mesh.geometry.attributes.position;
    for (let i = 0; i < vertices.length; i++) attribute.array[i] = vertices[i] * scale;
    attribute.needsUpdate = true;
    this.mesh.geometry.computeVertexNormals();
  }

  // Puts the meshes at positions (Float64Array, 3 a joint); bones shorter
  // than shortest are hidden. Returns the root's place over the floor.
  place(positions, shortest) {
    const at = (n) => new THREE.Vector3(positions[n * 3], positions[n * 3 + 1], positions[n * 3 + 2]);
    this.joints.forEach((mesh, n) => mesh.position.copy(at(n)));
    const up = new THREE.Vector3(0, 1, 0);
    this.pairs.forEach(([a, b], i) => {
      const from = at(a);
      const along = at(b).sub(from);
      const length = along.length();
      const mesh = this.bones[i];
      mesh.visible = length > shortest;
      if (!mesh.visible) return;
      mesh.position.copy(from).addScaledVector(along, 0.5);
      mesh.quaternion.setFromUnitVectors(up, along.divideScalar(length));
      mesh.scale.set(1, length, 1);
    });
    return at(0).setY(0);
  }

  dispose() {
    for (const thing of this.disposables) thing.dispose();
  }
}

export class TakeView {
  // container: the element the canvas goes in; onFrame(frame) is told each
  // frame shown (from 0); label: the element that names a joint (positioned
  // in container); onProblem(error): a frame that cannot be read.
  constructor(container, onFrame, label = null, onProblem = null) {
    this.onFrame = onFrame;
    this.onProblem = onProblem;
    this.container = container;
    this.label = label;
    this.speed = 1;
    this.marked = -1;
    this.pointer = null;
    this.mode = 'overlay';
    this.shown = -1; // the frame whose pose is drawn
    // Count the takes asked for, so that one read late is dropped.
    this.opening = 0;
    this.comparing = 0;
    this.size = { width: 1, height: 1 };
    // The drawing buffer is kept after each frame, so that a picture of it can be taken.
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    container.appendChild(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0xf4f6f8);
    this.camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1e7);
    // The camera of the compared take's half, side by side.
    this.secondCamera = new THREE.PerspectiveCamera();
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.enableDamping = false;
    this.controls.addEventListener('change', () => this.render());
    this.take = null;
    this.second = null; // {take, name, figure, frame, followed, scale (drawn at)}
    this.frame = 0;
    this.playing = false;
    this.raycaster = new THREE.Raycaster();
    const canvas = this.renderer.domElement;
    // The pointer is looked up once an animation frame at most, however
    // often it moves.
    canvas.addEventListener('pointermove', (event) => {
      const box = canvas.getBoundingClientRect();
      this.pointer = { x: event.clientX - box.left, y: event.clientY - box.top };
      if (this.naming) return;
      this.naming = requestAnimationFrame(() => {
        this.naming = null;
        this.nameJoint();
      });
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
    this.size = { width, height };
    this.render();
  }

  // Shows the take of a BVH or glTF file (a string, bytes or a Blob); name is the file's.
  // onProgress(fraction) follows the reading of a large one. Resolves to
  // false when another take was asked for meanwhile; rejects when the take
  // cannot be read.
  async show(data, name, onProgress = null) {
    const asked = ++this.opening;
    const take = await openTake(data, { onProgress });
    if (asked !== this.opening) return false;
    const measured = await this.measure(take);
    if (asked !== this.opening) return false;
    // The take shown until now stays until this one is ready.
    this.stop();
    this.compare(null);
    if (this.figure) {
      this.scene.remove(this.figure.group);
      this.figure.dispose();
    }
    this.take = take;
    this.name = name;
    this.fit(measured);
    this.figure = new Figure(take, this.extent / 90, COLOURS[0]);
    this.scene.add(this.figure.group);
    // Posed at frame 0 at once (as measured), while its block may still be read.
    this.followed = this.figure.place(measured.first, this.extent * 1e-4);
    this.marked = -1;
    this.shown = -1;
    this.frame = 0;
    this.setFrame(0);
    return true;
  }

  // Compares a second take (data as for show; null: none) with the one
  // shown. Resolves to false when another was asked for meanwhile.
  async compare(data, name = '') {
    const asked = ++this.comparing;
    if (this.second) {
      this.scene.remove(this.second.figure.group);
      this.second.figure.dispose();
      this.second = null;
    }
    if (data === null || !this.take) {
      this.render();
      return true;
    }
    const take = await openTake(data);
    if (asked !== this.comparing || !this.take) return false;
    // Other units: the second scaled to the first's size (scale: by how much).
    let scale = 1;
    if (take.units !== this.take.units) {
      const size = (await this.measure(take)).figure.getSize(new THREE.Vector3());
      if (asked !== this.comparing || !this.take) return false;
      scale = this.extent / Math.max(size.x, size.y, size.z, 1e-12);
    }
    const figure = new Figure(take, this.extent / 90, COLOURS[1]);
    this.second = { take, name, figure, frame: -1, followed: null, scale };
    this.scene.add(figure.group);
    this.showPose();
    return true;
  }

  // 'overlay' (both takes in one view) or 'side' (side by side).
  setMode(mode) {
    this.mode = mode === 'side' ? 'side' : 'overlay';
    this.render();
  }

  // The frame of the compared take that goes with the one shown (-1: none).
  get secondFrame() {
    if (!this.second || !this.take) return -1;
    return comparedFrame(this.frame, this.take.frameTime, this.second.take.frameTime, this.second.take.frameCount);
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

  // What is drawn where: the shown take in the whole view, or side by side
  // each take in its half with its own camera. [{figure, camera, left,
  // width, name, take}], in pixels of the canvas box.
  views() {
    const box = this.size;
    const whole = { figure: this.figure, camera: this.camera, left: 0, width: box.width, height: box.height, take: this.take };
    if (!this.second) return [whole];
    const other = { figure: this.second.figure, camera: this.camera, left: 0, width: box.width, height: box.height, take: this.second.take };
    if (this.mode !== 'side') return [whole, other];
    const half = box.width / 2;
    // The second camera looks at the second take as the first looks at the first.
    this.secondCamera.copy(this.camera);
    if (this.followed && this.second.followed) this.secondCamera.position.add(this.second.followed.clone().sub(this.followed));
    this.secondCamera.updateMatrixWorld();
    return [{ ...whole, width: half }, { ...other, camera: this.secondCamera, left: half, width: box.width - half }];
  }

  // The label: the joint under the pointer by its name, beside the pointer;
  // else the marked joint's, beside it. Comparing, the name says whose.
  nameJoint() {
    if (!this.label) return;
    let shown = null;
    if (this.take && this.figure) {
      const views = this.views();
      if (this.pointer) {
        for (const view of views) {
          if (this.mode === 'side' && (this.pointer.x < view.left || this.pointer.x >= view.left + view.width)) continue;
          const at = new THREE.Vector2(((this.pointer.x - view.left) / view.width) * 2 - 1, 1 - (this.pointer.y / view.height) * 2);
          this.raycaster.setFromCamera(at, view.camera);
          const hit = this.raycaster.intersectObjects(view.figure.joints, false)[0];
          if (hit && (!shown || hit.distance < shown.distance)) {
            shown = { view, n: view.figure.joints.indexOf(hit.object), x: this.pointer.x, y: this.pointer.y, distance: hit.distance };
          }
        }
      }
      if (!shown && this.marked >= 0 && this.marked < this.figure.joints.length) {
        const [view] = views;
        const point = this.figure.joints[this.marked].position.clone().project(view.camera);
        shown = { view, n: this.marked, x: view.left + ((point.x + 1) / 2) * view.width, y: ((1 - point.y) / 2) * view.height };
      }
    }
    this.label.hidden = !shown;
    if (!shown) return;
    const name = shown.view.take.joints[shown.n].name;
    this.label.textContent = this.second ? `${name} (${shown.view.take === this.take ? this.name : this.second.name})` : name;
    // Beside the point, and inside the view.
    const box = this.size;
    const left = Math.max(0, Math.min(shown.x + 12, box.width - this.label.offsetWidth - 4));
    const top = Math.max(0, Math.min(shown.y + 12, box.height - this.label.offsetHeight - 4));
    this.label.style.left = `${Math.round(left)}px`;
    this.label.style.top = `${Math.round(top)}px`;
    this.label.dataset.joint = String(shown.n);
    // The point named, in the view's pixels.
    this.label.dataset.at = `${Math.round(shown.x)},${Math.round(shown.y)}`;
  }

  // Looks at the figure from the front (+z), the side (+x) or the top (+y),
  // at the distance of the fitted view; 'reset' brings back the fitted view
  // (its direction, distance and target) where the take is now.
  look(preset) {
    if (!this.take || !this.followed) return;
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

  // A frame's numbers: at once when at hand, else once read.
  async numbersOf(take, f) {
    return take.framesNow(f) || take.frameAlone(f);
  }

  // The space a take's figure fills at frame 0 (figure), the space it moves
  // through (path: 50 frames of it looked at), and its pose at frame 0.
  async measure(take) {
    const { frameCount, joints } = take;
    const figure = new THREE.Box3();
    const path = new THREE.Box3();
    const step = Math.max(1, Math.floor(frameCount / 50));
    let first = new Float64Array(joints.length * 3);
    for (let f = 0; f < Math.max(frameCount, 1); f += step) {
      const positions = frameCount > 0 ? take.pose(await this.numbersOf(take, f)) : first;
      if (f === 0) first = positions;
      for (let i = 0; i < positions.length; i += 3) {
        const point = new THREE.Vector3(positions[i], positions[i + 1], positions[i + 2]);
        path.expandByPoint(point);
        if (f === 0) figure.expandByPoint(point);
      }
    }
    return { figure, path, first };
  }

  // The camera at a distance that shows the whole figure, a floor grid
  // under the space the take moves through, and lights.
  fit({ figure, path, first }) {
    const size = figure.getSize(new THREE.Vector3());
    this.extent = Math.max(size.x, size.y, size.z, 1e-6);
    const pathSize = path.getSize(new THREE.Vector3());
    const floor = Math.max(pathSize.x, pathSize.z, this.extent) * 1.5;
    const centre = figure.getCenter(new THREE.Vector3());
    if (this.grid) {
      this.scene.remove(this.grid);
      this.grid.dispose();
    }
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

  // Shows frame (clamped to the take): its number at once, its pose as soon
  // as its numbers are read (at once when they are at hand).
  setFrame(frame) {
    if (!this.figure || this.take.frameCount === 0) return;
    this.frame = Math.min(Math.max(0, Math.round(frame)), this.take.frameCount - 1);
    if (this.onFrame) this.onFrame(this.frame);
    this.showPose();
  }

  // Poses each take at its frame: at once where the numbers are at hand,
  // else when they are read (unless another frame was asked for by then).
  showPose() {
    const jobs = [];
    const first = { take: this.take, frame: this.frame };
    const second = this.second ? { take: this.second.take, frame: this.secondFrame, of: this.second } : null;
    for (const job of second ? [first, second] : [first]) {
      const current = () => (job.of ? this.second === job.of && this.secondFrame === job.frame : this.take === job.take && this.frame === job.frame);
      let numbers;
      try {
        numbers = job.take.framesNow(job.frame);
      } catch (error) {
        this.fail(error);
        return;
      }
      if (numbers) {
        this.place(job, numbers);
      } else {
        jobs.push(job.take.frame(job.frame).then((read) => {
          if (current()) this.place(job, read);
        }));
      }
    }
    if (jobs.length === 0) {
      this.drawn();
      return;
    }
    Promise.all(jobs).then(() => {
      if (this.take === first.take && this.frame === first.frame) this.drawn();
    }, (error) => this.fail(error));
  }

  place(job, numbers) {
    const positions = job.take.pose(numbers);
    const figure = job.of ? job.of.figure : this.figure;
    if (figure.mesh) figure.placeMesh(job.take.figure.skin(numbers), job.of ? job.of.scale : 1);
    if (job.of) {
      if (job.of.scale !== 1) for (let i = 0; i < positions.length; i++) positions[i] *= job.of.scale;
      job.of.followed = job.of.figure.place(positions, this.extent * 1e-4);
      job.of.frame = job.frame;
      return;
    }
    // The camera goes along with the root over the floor.
    const root = this.figure.place(positions, this.extent * 1e-4);
    if (this.followed) {
      const step = root.clone().sub(this.followed);
      this.camera.position.add(step);
      this.controls.target.add(step);
      this.controls.update();
    }
    this.followed = root;
    this.shown = job.frame;
  }

  drawn() {
    this.render();
    this.container.dataset.shownFrame = String(this.shown);
    // Playing reads ahead, so that a take read from a Blob keeps its pace.
    if (this.playing && this.take) {
      const ahead = (this.frame + 30) % this.take.frameCount;
      this.take.frame(ahead).catch(() => {});
    }
  }

  fail(error) {
    this.stop();
    if (this.onProblem) this.onProblem(error);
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
      const frame = playedFrame(from, now - start, this.speed, this.take.frameTime, this.take.frameCount);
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
    const box = this.size;
    const side = Boolean(this.figure && this.second) && this.mode === 'side';
    const aspect = (side ? box.width / 2 : box.width) / box.height;
    if (this.camera.aspect !== aspect) {
      this.camera.aspect = aspect;
      this.camera.updateProjectionMatrix();
    }
    if (!side) {
      this.renderer.setViewport(0, 0, box.width, box.height);
      this.renderer.render(this.scene, this.camera);
    } else {
      // Each take in its half, the other one hidden while it is drawn.
      const views = this.views();
      this.renderer.setScissorTest(true);
      for (const view of views) {
        for (const other of views) other.figure.group.visible = other === view;
        this.renderer.setViewport(view.left, 0, view.width, box.height);
        this.renderer.setScissor(view.left, 0, view.width, box.height);
        this.renderer.render(this.scene, view.camera);
      }
      this.renderer.setScissorTest(false);
      for (const view of views) view.figure.group.visible = true;
    }
    if (this.label && !this.label.hidden) this.nameJoint();
  }
}
