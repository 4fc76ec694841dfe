// The page: choosing files (or folders), each motion paired with its
// skeleton by the converter's own rule, the options, converting in the
// worker with a progress bar, the results and their downloads, the
// messages, and the 3D view. Nothing leaves the machine: files are read with the File API and
// handed to the worker; downloads are made from memory.
import { makeZip } from './zip.js';
import { TakeView } from './viewer.js';

const $ = (id) => document.getElementById(id);
// skeletons and motions: {path, name, bytes}; a motion also has skeleton
// (the path of its skeleton, or null), how (the rule, or 'chosen' when the
// user picked it) and problem (why it has none).
const state = { skeletons: [], motions: [], results: [], worker: null, ready: false, busy: false, next: 1, pairing: Promise.resolve(), pairFailures: 0 };
const waiting = new Map();

function setPhase(phase) {
  document.body.dataset.phase = phase;
}

function showMessages(text, isError) {
  const box = $('messages');
  box.textContent = text || 'None.';
  box.classList.toggle('error', Boolean(isError));
}

// Any failure of the page's own code ends up here, never as a broken page.
function pageProblem(error) {
  const text = error && error.message ? error.message : String(error);
  showMessages(`The page met a problem: ${text}`, true);
  state.busy = false;
  setPhase('ready');
  updateButtons();
}
window.addEventListener('error', (event) => pageProblem(event.error || event.message));
window.addEventListener('unhandledrejection', (event) => pageProblem(event.reason));

// ---- the worker ----

function startWorker() {
  state.ready = false;
  let worker;
  try {
    worker = new Worker('worker.js');
  } catch (error) {
    // Browsers start no workers for a page opened as a file.
    const text = location.protocol === 'file:'
      ? 'The converter cannot start in a page opened as a file: serve the folder with a web server (./run.sh --web does) and open its http:// address.'
      : `The converter cannot start: ${error.message || error}`;
    $('status').textContent = 'The converter is not available.';
    showMessages(text, true);
    setPhase('unavailable');
    return;
  }
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'ready') {
      state.ready = true;
      $('status').textContent = `Ready (converter ${message.version}).`;
      setPhase('ready');
      pairAll();
      updateButtons();
    } else if (message.type === 'unavailable') {
      $('status').textContent = 'The converter is not available.';
      showMessages(message.message, true);
      setPhase('unavailable');
    } else {
      const job = waiting.get(message.id);
      if (!job) return;
      if (message.type === 'progress') {
        job.onProgress(message.fraction);
      } else {
        waiting.delete(message.id);
        if (message.type === 'done') job.resolve(message.answer);
        else job.reject(new Error(message.message));
      }
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    const failure = new Error(event.message || 'the converter stopped');
    const converting = waiting.size > 0;
    for (const job of waiting.values()) job.reject(failure);
    waiting.clear();
    if (state.ready) {
      // A conversion that was running restarts it itself.
      if (!converting) restartWorker();
      return;
    }
    // It never started (its script is missing, say): a new one would fail alike.
    $('status').textContent = 'The converter is not available.';
    showMessages(`The converter could not be loaded: ${failure.message}`, true);
    setPhase('unavailable');
  };
  state.worker = worker;
}

function restartWorker() {
  if (state.worker) state.worker.terminate();
  startWorker();
}

function askWorker(message) {
  return new Promise((resolve, reject) => {
    const id = state.next++;
    waiting.set(id, { resolve, reject, onProgress: () => {} });
    state.worker.postMessage({ id, ...message });
  });
}

function convertInWorker(asf, amc, bvhName, options, onProgress) {
  return new Promise((resolve, reject) => {
    const id = state.next++;
    waiting.set(id, { resolve, reject, onProgress });
    state.worker.postMessage({ id, asf, amc, bvhName, options });
  });
}

// ---- choosing files ----

function extension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

function bvhNameOf(amcName) {
  const dot = amcName.lastIndexOf('.');
  return `${dot > 0 ? amcName.slice(0, dot) : amcName}.bvh`;
}

function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

async function readFile(file, path) {
  return { path, name: baseName(path), bytes: new Uint8Array(await file.arrayBuffer()) };
}

// The files of a drop, folders walked: [{file, path}], path relative to
// what was dropped ("07/07_12.amc" for a dropped folder 07).
async function droppedFiles(transfer) {
  const entries = Array.from(transfer.items || []).map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  if (entries.length === 0 || entries.some((entry) => !entry)) {
    return Array.from(transfer.files).map((file) => ({ file, path: file.name }));
  }
  const found = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({ file, path: entry.fullPath.replace(/^\//, '') });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await walk(child);
      }
    }
  };
  for (const entry of entries) await walk(entry);
  return found;
}

// Files chosen in the file picker (a folder's with their relative paths).
function pickedFiles(fileList) {
  return Array.from(fileList).map((file) => ({ file, path: file.webkitRelativePath || file.name }));
}

async function addFiles(chosen) {
  const notes = [];
  for (const { file, path } of chosen) {
    const kind = extension(path);
    if (kind !== 'asf' && kind !== 'amc') {
      // A folder holds other files too: only loose ones are worth a note.
      if (!path.includes('/')) notes.push(`${path} is neither an .asf nor an .amc file; it was left out.`);
      continue;
    }
    let read;
    try {
      read = await readFile(file, path);
    } catch (error) {
      notes.push(`${path} could not be read: ${error.message || error}`);
      continue;
    }
    const list = kind === 'asf' ? 'skeletons' : 'motions';
    state[list] = state[list].filter((known) => known.path !== read.path);
    state[list].push(kind === 'asf' ? read : { ...read, skeleton: null, how: 'none', problem: '' });
  }
  await pairAll();
  if (notes.length > 0) showMessages(notes.join('\n'), false);
}

// Pairs every motion the user did not pair by hand with its skeleton by the
// module's rule (the rule of pellwick-convert --folder).
function pairAll() {
  const run = async () => {
    if (!state.ready) {
      showChosen();
      updateButtons();
      return;
    }
    const paths = [...state.skeletons, ...state.motions].map((f) => f.path);
    let pairings;
    try {
      pairings = await askWorker({ type: 'pair', paths });
    } catch (error) {
      // A worker that broke down: a new one pairs them once it is ready.
      showMessages(`The converter stopped while pairing the files: ${error.message}`, true);
      if (state.pairFailures++ < 1) restartWorker();
      showChosen();
      updateButtons();
      return;
    }
    const byMotion = new Map(pairings.map((p) => [p.motion, p]));
    for (const motion of state.motions) {
      if (motion.how === 'chosen' && state.skeletons.some((s) => s.path === motion.skeleton)) continue;
      const pairing = byMotion.get(motion.path);
      motion.skeleton = pairing ? pairing.skeleton : null;
      motion.how = pairing ? pairing.rule : 'none';
      motion.problem = pairing ? pairing.problem : '';
    }
    showChosen();
    updateButtons();
  };
  state.pairing = state.pairing.then(run, run);
  return state.pairing;
}

const ruleTexts = {
  'subject name': 'its subject\'s skeleton',
  'only in folder': 'the only skeleton in its folder',
  'only given': 'the only skeleton',
  chosen: 'chosen by you',
};

function showChosen() {
  const list = $('chosen');
  list.replaceChildren();
  const item = (text, cls) => {
    const li = document.createElement('li');
    li.textContent = text;
    if (cls) li.className = cls;
    list.appendChild(li);
    return li;
  };
  if (state.skeletons.length === 0 && state.motions.length === 0) item('No files chosen yet.', 'none');
  for (const skeleton of state.skeletons) item(`Skeleton: ${skeleton.path}`, 'skeleton');
  if (state.skeletons.length === 0) item('Skeleton: none yet (an .asf file)', 'none');
  for (const motion of state.motions) {
    const li = item(`Motion: ${motion.path} with `, 'motion');
    li.dataset.motion = motion.path;
    const pick = document.createElement('select');
    pick.className = 'skeleton-choice';
    if (!motion.skeleton) pick.add(new Option('no skeleton', ''));
    for (const skeleton of state.skeletons) pick.add(new Option(skeleton.path, skeleton.path));
    pick.value = motion.skeleton || '';
    pick.onchange = () => {
      motion.skeleton = pick.value || null;
      motion.how = pick.value ? 'chosen' : 'none';
      showChosen();
      updateButtons();
    };
    li.appendChild(pick);
    const how = document.createElement('span');
    how.className = motion.skeleton ? 'how' : 'how problem';
    // Loose files share one folder: the only skeleton of it is the only one.
    const rule = motion.how === 'only in folder' && !motion.path.includes('/') ? 'only given' : motion.how;
    how.textContent = motion.skeleton ? ` (${ruleTexts[rule] || rule})` : ` ${motion.problem}`;
    li.appendChild(how);
  }
  if (state.motions.length === 0) item('Motion: none yet (one or more .amc files)', 'none');
  if (state.skeletons.length > 0 || state.motions.length > 0) {
    const li = document.createElement('li');
    const clear = document.createElement('button');
    clear.textContent = 'Clear';
    clear.id = 'clear';
    clear.onclick = () => {
      state.skeletons = [];
      state.motions = [];
      showChosen();
      updateButtons();
    };
    li.appendChild(clear);
    list.appendChild(li);
  }
}

function updateButtons() {
  $('convert').disabled = !(state.ready && !state.busy && state.motions.some((m) => m.skeleton));
  $('download-all').disabled = state.busy || !state.results.some((r) => r.bytes);
}

// ---- options ----

function chosenOptions() {
  const rate = document.querySelector('input[name=rate]:checked').value;
  // Keyed by the converter's option names, read by its rules.
  const options = {
    offsets: $('offsets').checked ? 'exact' : 'standard',
    tolerant: $('tolerant').checked,
  };
  if (rate === 'fps') options.fps = $('fps').value;
  if (rate === 'frameTime') options['frame-time'] = $('frame-time').value;
  const scale = $('scale').value.trim();
  if (scale !== '') options.scale = scale;
  // The edits: a choice other than the default, a ticked box, a filled field.
  for (const id of ['preset', 'units']) {
    if ($(id).selectedIndex > 0) options[id] = $(id).value;
  }
  for (const id of ['portable-root', 'rest-frame']) {
    if ($(id).checked) options[id] = true;
  }
  for (const id of ['first-frame', 'last-frame', 'start-time', 'end-time', 'resample', 'drop-bones',
    'drop-groups', 'root-name']) {
    if ($(id).value.trim() !== '') options[id] = $(id).value;
  }
  return options;
}

// ---- converting ----

async function convertAll() {
  if (state.busy) return;
  state.busy = true;
  state.results = [];
  showResults();
  updateButtons();
  setPhase('converting');
  const options = chosenOptions();
  await state.pairing;
  // Each motion with the skeleton the list shows for it, and no other.
  const skeletons = new Map(state.skeletons.map((s) => [s.path, s]));
  const sets = state.motions.map((amc) => ({ amc, asf: skeletons.get(amc.skeleton) || null }));
  const messages = [];
  const progress = $('progress');
  progress.value = 0;
  for (let i = 0; i < sets.length; i++) {
    const { amc, asf } = sets[i];
    const bvhName = bvhNameOf(amc.path);
    if (!asf) {
      messages.push(`${amc.problem || `No skeleton for ${amc.path}`}; it was not converted.`);
      state.results.push({ name: bvhName, source: amc.path, bytes: null });
      progress.value = (i + 1) / sets.length;
      showResults();
      continue;
    }
    $('status').textContent = `Converting ${amc.path} (${i + 1} of ${sets.length})…`;
    let answer;
    if (!state.ready) {
      messages.push('The converter is not available; reload the page.');
      break;
    }
    try {
      // postMessage copies the bytes, so the page keeps its own for the next run.
      answer = await convertInWorker({ name: asf.name, bytes: asf.bytes }, { name: amc.name, bytes: amc.bytes },
        baseName(bvhName), options, (fraction) => { progress.value = (i + fraction) / sets.length; });
    } catch (error) {
      answer = { converted: false, optionError: '', messages: `${error.message}\n`, bvh: null };
      restartWorker();
      await waitForReady();
    }
    if (answer.optionError) {
      messages.push(answer.optionError);
      break;
    }
    if (answer.messages) messages.push(answer.messages.replace(/\n$/, ''));
    state.results.push({ name: bvhName, source: amc.path, bytes: answer.converted ? answer.bvh : null });
    progress.value = (i + 1) / sets.length;
    showResults();
  }
  const failed = messages.length > 0 && (state.results.length === 0 || state.results.some((r) => !r.bytes));
  showMessages(messages.join('\n'), failed);
  const converted = state.results.filter((r) => r.bytes).length;
  $('status').textContent = `${converted}/${sets.length} converted.`;
  state.busy = false;
  updateButtons();
  const first = state.results.find((r) => r.bytes);
  if (first) view(first);
  if (document.body.dataset.phase !== 'unavailable') setPhase('done');
}

function waitForReady() {
  return new Promise((resolve) => {
    const check = () => (state.ready || document.body.dataset.phase === 'unavailable' ? resolve() : setTimeout(check, 20));
    check();
  });
}

function sizeText(bytes) {
  return bytes < 1024 * 1024 ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / 1024 / 1024).toFixed(2)} MB`;
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function showResults() {
  const body = $('results').tBodies[0];
  body.replaceChildren();
  if (state.results.length === 0) {
    const row = body.insertRow();
    row.className = 'none';
    row.insertCell().textContent = state.busy ? 'Converting…' : 'Nothing converted yet.';
    return;
  }
  for (const result of state.results) {
    const row = body.insertRow();
    row.insertCell().textContent = result.name;
    const what = row.insertCell();
    const actions = row.insertCell();
    if (result.bytes) {
      what.textContent = sizeText(result.bytes.length);
      const save = document.createElement('button');
      save.textContent = 'Download';
      save.className = 'download';
      save.onclick = () => download(baseName(result.name), result.bytes, 'application/octet-stream');
      const show = document.createElement('button');
      show.textContent = 'View';
      show.className = 'show';
      show.onclick = () => view(result);
      actions.append(save, ' ', show);
    } else {
      what.textContent = 'not converted (see the messages)';
      row.className = 'failed';
    }
  }
}

function downloadAll() {
  const files = state.results.filter((r) => r.bytes).map((r) => ({ name: r.name, bytes: r.bytes }));
  if (files.length > 0) download('pellwick-bvh.zip', makeZip(files), 'application/zip');
}

// ---- the 3D view ----

let takeView = null;

function viewAvailable() {
  if (takeView) return true;
  try {
    takeView = new TakeView($('view'), (frame) => {
      $('frame').value = String(frame);
      $('frame-label').textContent = `frame ${frame + 1} of ${takeView.frameCount}`;
    });
    return true;
  } catch (error) {
    const note = document.createElement('p');
    note.className = 'unavailable';
    note.textContent = 'The 3D view needs WebGL, which this browser does not offer the page. The conversion works all the same.';
    $('view').replaceChildren(note);
    return false;
  }
}

function view(result) {
  if (!viewAvailable()) return;
  try {
    takeView.show(new TextDecoder().decode(result.bytes));
  } catch (error) {
    showMessages(`The 3D view cannot show ${result.name}: ${error.message}`, true);
    return;
  }
  $('view-name').textContent = `of ${result.name} (${takeView.frameCount} frames, ${(1 / takeView.frameTime).toFixed(2)} per second)`;
  $('frame').max = String(Math.max(0, takeView.frameCount - 1));
  $('frame').disabled = takeView.frameCount < 2;
  $('play').disabled = takeView.frameCount < 2;
  $('play').textContent = 'Play';
  document.body.dataset.viewing = result.name;
}

$('play').onclick = () => {
  if (!takeView) return;
  if (takeView.playing) {
    takeView.stop();
    $('play').textContent = 'Play';
  } else {
    takeView.play();
    $('play').textContent = 'Pause';
  }
};
$('frame').oninput = () => {
  if (!takeView) return;
  takeView.stop();
  $('play').textContent = 'Play';
  takeView.setFrame(Number($('frame').value));
};

// ---- wiring ----

for (const id of ['files', 'folder']) {
  $(id).onchange = async (event) => {
    await addFiles(pickedFiles(event.target.files));
    event.target.value = '';
  };
}
const drop = $('drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  droppedFiles(event.dataTransfer).then(addFiles, pageProblem);
});
// A file dropped beside the drop zone is not opened by the browser either.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
for (const id of ['fps', 'frame-time']) {
  $(id).addEventListener('focus', () => {
    document.querySelector(`input[name=rate][value=${id === 'fps' ? 'fps' : 'frameTime'}]`).checked = true;
  });
}
$('convert').onclick = () => convertAll();
$('download-all').onclick = () => downloadAll();

setPhase('loading');
showChosen();
startWorker();
