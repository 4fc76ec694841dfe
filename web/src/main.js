// The page: choosing files, the options, converting in the worker with a
// progress bar, the results and their downloads, the messages, and the 3D
// view. Nothing leaves the machine: files are read with the File API and
// handed to the worker; downloads are made from memory.
import { makeZip } from './zip.js';
import { TakeView } from './viewer.js';

const $ = (id) => document.getElementById(id);
const state = { asf: null, amcs: [], results: [], worker: null, ready: false, busy: false, next: 1 };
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

async function readFile(file) {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

async function addFiles(fileList) {
  const notes = [];
  for (const file of Array.from(fileList)) {
    const kind = extension(file.name);
    if (kind !== 'asf' && kind !== 'amc') {
      notes.push(`${file.name} is neither an .asf nor an .amc file; it was left out.`);
      continue;
    }
    let read;
    try {
      read = await readFile(file);
    } catch (error) {
      notes.push(`${file.name} could not be read: ${error.message || error}`);
      continue;
    }
    if (kind === 'asf') {
      if (state.asf && state.asf.name !== read.name) notes.push(`The skeleton is now ${read.name} (one skeleton converts all motions).`);
      state.asf = read;
    } else {
      state.amcs = state.amcs.filter((amc) => amc.name !== read.name);
      state.amcs.push(read);
    }
  }
  showChosen();
  if (notes.length > 0) showMessages(notes.join('\n'), false);
  updateButtons();
}

function showChosen() {
  const list = $('chosen');
  list.replaceChildren();
  const item = (text, cls) => {
    const li = document.createElement('li');
    li.textContent = text;
    if (cls) li.className = cls;
    list.appendChild(li);
  };
  if (!state.asf && state.amcs.length === 0) item('No files chosen yet.', 'none');
  item(state.asf ? `Skeleton: ${state.asf.name}` : 'Skeleton: none yet (an .asf file)', state.asf ? '' : 'none');
  for (const amc of state.amcs) item(`Motion: ${amc.name}`);
  if (state.amcs.length === 0) item('Motion: none yet (one or more .amc files)', 'none');
  if (state.asf || state.amcs.length > 0) {
    const li = document.createElement('li');
    const clear = document.createElement('button');
    clear.textContent = 'Clear';
    clear.id = 'clear';
    clear.onclick = () => {
      state.asf = null;
      state.amcs = [];
      showChosen();
      updateButtons();
    };
    li.appendChild(clear);
    list.appendChild(li);
  }
}

function updateButtons() {
  $('convert').disabled = !(state.ready && !state.busy && state.asf && state.amcs.length > 0);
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
  const sets = state.amcs.slice();
  const asf = state.asf;
  const messages = [];
  const progress = $('progress');
  progress.value = 0;
  for (let i = 0; i < sets.length; i++) {
    const amc = sets[i];
    const bvhName = bvhNameOf(amc.name);
    $('status').textContent = `Converting ${amc.name} (${i + 1} of ${sets.length})…`;
    let answer;
    if (!state.ready) {
      messages.push('The converter is not available; reload the page.');
      break;
    }
    try {
      // postMessage copies the bytes, so the page keeps its own for the next run.
      answer = await convertInWorker({ name: asf.name, bytes: asf.bytes }, { name: amc.name, bytes: amc.bytes },
        bvhName, options, (fraction) => { progress.value = (i + fraction) / sets.length; });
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
    state.results.push({ name: bvhName, source: amc.name, bytes: answer.converted ? answer.bvh : null });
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
      save.onclick = () => download(result.name, result.bytes, 'application/octet-stream');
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

$('files').onchange = async (event) => {
  await addFiles(event.target.files);
  event.target.value = '';
};
const drop = $('drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  addFiles(event.dataTransfer.files);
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
