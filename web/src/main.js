// The page: choosing files (or folders), each motion paired with its
// skeleton by the converter's own rule, the options, converting in the
// worker with a progress bar, the results and their downloads, the
// messages, and the 3D view. Nothing leaves the machine: files are read with the File API and
// handed to the worker; results are Blobs (result.blob), and downloads are
// made from them.
import { TakeView } from './viewer.js';
import { secondsText, timeOf } from './playback.js';
import { baseName, bvhNameOf, mediaTypeOf, outputOf, uniqueNames } from './names.js';

const $ = (id) => document.getElementById(id);
// skeletons and motions: {path, name, file}; a motion also has skeleton
// (the path of its skeleton, or null), how (the rule, or 'chosen' when the
// user picked it) and problem (why it has none).
// filesVersion counts the changes of the files and their pairing; convertedWith
// is what the results were converted from (see inputsKey), so that results
// are marked out of date once that changes.
const state = { skeletons: [], motions: [], results: [], worker: null, ready: false, busy: false, next: 1, pairing: Promise.resolve(), pairFailures: 0, filesVersion: 0, convertedWith: null, zipping: null, viewed: null };
const waiting = new Map();

function setPhase(phase) {
  document.body.dataset.phase = phase;
}

// A failure shows in the messages box (red, scrolled into view) and in
// the status line (colour, icon and words); both are live regions.
function showMessages(text, isError) {
  const box = $('messages');
  box.textContent = text || 'None.';
  box.classList.toggle('error', Boolean(isError));
  if (isError && box.scrollIntoView) box.scrollIntoView({ block: 'nearest' });
}

// kind: 'failed', 'succeeded' or '' (a plain state such as "Ready").
function setStatus(text, kind = '') {
  $('status-text').textContent = text;
  $('status').querySelector('.icon').textContent = { failed: '✖', succeeded: '✔' }[kind] || '';
  $('actions').classList.toggle('failed', kind === 'failed');
  $('actions').classList.toggle('succeeded', kind === 'succeeded');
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
      ? 'The converter cannot start in a page opened as a file: serve this folder with a web server (for example `python3 -m http.server` run in it) and open its http:// address.'
      : `The converter cannot start: ${error.message || error}`;
    setStatus('The converter is not available.', 'failed');
    showMessages(text, true);
    setPhase('unavailable');
    return;
  }
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'ready') {
      state.ready = true;
      setStatus(`Ready (converter ${message.version}).`);
      setPhase('ready');
      pairAll();
      updateButtons();
    } else if (message.type === 'unavailable') {
      setStatus('The converter is not available.', 'failed');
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
    setStatus('The converter is not available.', 'failed');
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

// The file itself is kept, not its bytes: the worker reads it by slices as
// it converts. Its first byte is read now, so that a file that cannot be
// read is named at once.
async function readFile(file, path) {
  await file.slice(0, 1).arrayBuffer();
  return { path, name: baseName(path), file };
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
  state.filesVersion++;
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
    pick.setAttribute('aria-label', `Skeleton for ${motion.path}`);
    pick.onchange = () => {
      state.filesVersion++;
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
    clear.type = 'button';
    clear.id = 'clear';
    clear.onclick = () => {
      state.skeletons = [];
      state.motions = [];
      state.filesVersion++;
      showChosen();
      updateButtons();
      // The button is gone with the list: the keyboard goes on from the drop zone.
      $('drop-zone').focus();
    };
    li.appendChild(clear);
    list.appendChild(li);
  }
}

// Convert is never disabled (a disabled button would drop the keyboard's
// focus to the page): it says it cannot run yet with aria-disabled, and
// why when pressed.
function convertBlocker() {
  if (!state.ready) return 'The converter is not ready yet.';
  if (state.busy) return 'Converting already.';
  if (state.zipping) return 'Making the zip; convert once it is made.';
  if (!state.motions.some((m) => m.skeleton)) return 'Pick a skeleton (.asf) and a motion (.amc) first.';
  return '';
}

function updateButtons() {
  $('convert').setAttribute('aria-disabled', String(convertBlocker() !== ''));
  $('download-all').disabled = state.busy || Boolean(state.zipping) || !state.results.some((r) => r.blob);
  markStale();
}

// What a conversion is made from: the options and the files with their
// skeletons. Results made from something else are out of date.
function inputsKey() {
  return JSON.stringify([chosenOptions(), state.filesVersion]);
}

function markStale() {
  const stale = !state.busy && state.results.length > 0 && state.convertedWith !== inputsKey();
  $('stale').hidden = !stale;
  document.querySelector('.results').classList.toggle('is-stale', stale);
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
  const format = $('format').value;
  if (format !== 'bvh') options.format = format;
  if ($('figure').checked) options.figure = true;
  if ($('up-axis').value !== 'y') options['up-axis'] = $('up-axis').value;
  // glTF is in metres unless a scale is given: a scale of 1, the field's
  // default, is no choice there.
  const scale = $('scale').value.trim();
  if (scale !== '' && !(format !== 'bvh' && Number(scale) === 1)) options.scale = scale;
  const preset = document.querySelector('input[name=preset]:checked').value;
  if (preset !== 'none') options.preset = preset;
  // The edits: a choice other than the default, a ticked box, a filled field.
  if ($('units').selectedIndex > 0) options.units = $('units').value;
  for (const id of ['portable-root', 'rest-frame']) {
    if ($(id).checked) options[id] = true;
  }
  for (const id of ['first-frame', 'last-frame', 'start-time', 'end-time', 'resample', 'drop-bones',
    'drop-groups', 'root-name']) {
    if ($(id).value.trim() !== '') options[id] = $(id).value;
  }
  // The joint-name map goes as its name and bytes; the module writes it
  // into its own file system and reads it there.
  if (state.jointMap) options['joint-names'] = state.jointMap;
  return options;
}

$('joint-names').addEventListener('change', async () => {
  const file = $('joint-names').files[0];
  state.jointMap = file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
  markStale();
});

// The frame rate chosen without a number in its field: the field to fill
// and what to put there, or null.
function missingRate() {
  const rate = document.querySelector('input[name=rate]:checked').value;
  for (const id of ['fps', 'frame-time']) $(id).removeAttribute('aria-invalid');
  if (rate === 'fps' && $('fps').value.trim() === '') {
    return { id: 'fps', text: 'Frames per second is chosen but its field is empty: type a number such as 120, or choose "fixed".' };
  }
  if (rate === 'frameTime' && $('frame-time').value.trim() === '') {
    return { id: 'frame-time', text: 'Seconds per frame is chosen but its field is empty: type a number such as 0.008333, or choose "fixed".' };
  }
  return null;
}

// ---- converting ----

async function convertAll() {
  const blocker = convertBlocker();
  if (blocker) {
    if (!state.busy) setStatus(blocker);
    return;
  }
  const missing = missingRate();
  if (missing) {
    $(missing.id).setAttribute('aria-invalid', 'true');
    setStatus('Not converted: a field needs a value (see the messages).', 'failed');
    showMessages(missing.text, true);
    $(missing.id).focus();
    return;
  }
  state.busy = true;
  // The run before stays for the view to compare with (its BVH with this run's glTF, say).
  state.earlier = state.results.filter((r) => r.blob);
  state.results = [];
  showResults();
  updateButtons();
  setPhase('converting');
  const options = chosenOptions();
  await state.pairing;
  const key = inputsKey();
  // Each motion with the skeleton the list shows for it, and no other.
  const skeletons = new Map(state.skeletons.map((s) => [s.path, s]));
  const extension = outputOf(options.format).extension;
  const names = uniqueNames(state.motions.map((amc) => bvhNameOf(amc.path, extension)));
  const sets = state.motions.map((amc, i) => ({ amc, asf: skeletons.get(amc.skeleton) || null, bvhName: names[i] }));
  const messages = [];
  const progress = $('progress');
  progress.value = 0;
  for (let i = 0; i < sets.length; i++) {
    const { amc, asf, bvhName } = sets[i];
    if (!asf) {
      messages.push(`${amc.problem || `No skeleton for ${amc.path}`}; it was not converted.`);
      state.results.push({ name: bvhName, source: amc.path, blob: null });
      progress.value = (i + 1) / sets.length;
      showResults();
      continue;
    }
    setStatus(`Converting ${amc.path} (${i + 1} of ${sets.length})…`);
    let answer;
    if (!state.ready) {
      messages.push('The converter is not available; reload the page.');
      break;
    }
    try {
      // The Files go by reference: the worker reads them by slices.
      answer = await convertInWorker({ name: asf.name, blob: asf.file }, { name: amc.name, blob: amc.file },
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
    state.results.push({ name: bvhName, source: amc.path, blob: answer.converted ? answer.bvh : null });
    progress.value = (i + 1) / sets.length;
    showResults();
  }
  const converted = state.results.filter((r) => r.blob).length;
  const failed = converted < sets.length;
  // The bar shows the share converted: empty and red when none was.
  progress.value = sets.length > 0 ? converted / sets.length : 0;
  if (failed) {
    const notConverted = sets.length - converted;
    setStatus(`${converted}/${sets.length} converted; ${notConverted} failed (see the messages).`, 'failed');
  } else {
    setStatus(`${converted}/${sets.length} converted.`, 'succeeded');
  }
  state.convertedWith = key;
  state.busy = false;
  showMessages(messages.join('\n'), failed && messages.length > 0);
  updateButtons();
  const first = state.results.find((r) => r.blob);
  if (first) await view(first);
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

function download(name, blob, type) {
  const url = URL.createObjectURL(new Blob([blob], { type }));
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
    if (result.blob) {
      what.textContent = sizeText(result.blob.size);
      const save = document.createElement('button');
      save.textContent = 'Download';
      save.className = 'download';
      save.onclick = async () => {
        download(baseName(result.name), result.blob, mediaTypeOf(result.name));
      };
      actions.append(save);
      const show = document.createElement('button');
      show.textContent = 'View';
      show.className = 'show';
      show.onclick = () => view(result);
      actions.append(' ', show);
    } else {
      what.textContent = 'not converted (see the messages)';
      row.className = 'failed';
    }
  }
}

// The worker deflates the files into the zip, so that a large take does
// not stop the page. The results' Blobs go to it by reference and stay the
// page's; the zip comes back as a Blob.
function downloadAll() {
  const results = state.results.filter((r) => r.blob);
  if (results.length === 0 || state.zipping || !state.worker) return;
  const files = results.map((r) => ({ name: r.name, blob: r.blob }));
  $('download-all').disabled = true;
  $('download-all').textContent = 'Making the zip…';
  state.zipping = new Promise((resolve, reject) => {
    const id = state.next++;
    waiting.set(id, { resolve, reject, onProgress: () => {} });
    state.worker.postMessage({ id, type: 'zip', files });
  }).then((answer) => {
    if (answer.zip) {
      download('pellwick-bvh.zip', answer.zip, 'application/zip');
    } else {
      showMessages(answer.message, true);
    }
  }, (error) => {
    showMessages(`The zip could not be made: ${error.message}.`, true);
    restartWorker();
  }).finally(() => {
    state.zipping = null;
    $('download-all').textContent = 'Download all as zip';
    updateButtons();
  });
}

// ---- the 3D view ----

let takeView = null;
// The view reads a take as a Blob: the result's own (result.blob, as the
// worker gave it).
function blobOf(result) {
  return result.blob;
}

const framesText = (count) => (count === 1 ? '1 frame' : `${count} frames`);

function viewAvailable() {
  if (takeView) return true;
  try {
    takeView = new TakeView($('view'), showFrame, $('joint-label'), (error) => {
      pause();
      showMessages(`The 3D view cannot show ${state.viewed ? state.viewed.name : 'the take'}: ${error.message}`, true);
    });
    takeView.controls.addEventListener('change', showCamera);
    return true;
  } catch (error) {
    const note = document.createElement('p');
    note.className = 'unavailable';
    note.textContent = 'The 3D view needs WebGL, which this browser does not offer the page. The conversion works all the same.';
    $('view').replaceChildren(note);
    return false;
  }
}

// The frame shown, its time and the take's duration; comparing, the
// compared take's frame at that time.
function showFrame(frame) {
  const label = `frame ${frame + 1} of ${takeView.frameCount}`;
  $('frame').value = String(frame);
  $('frame').setAttribute('aria-valuetext', label);
  $('frame-label').textContent = label;
  $('time-label').textContent = `${secondsText(timeOf(frame, takeView.frameTime))} of ${secondsText(takeView.frameCount * takeView.frameTime)}`;
  const second = takeView.second;
  $('compare-label').textContent = second
    ? `${second.name} (purple${scaledText(second)}): frame ${takeView.secondFrame + 1} of ${second.take.frameCount}` : '';
  showCamera();
}

// A take compared in other units is drawn at the first one's size: by how much.
const scaledText = (second) => (second.scale === 1 ? '' : `, drawn ${Number(second.scale.toPrecision(4))}× as large, in other units`);

async function view(result) {
  if (!viewAvailable()) return;
  const name = result.name;
  pause();
  try {
    const shown = await takeView.show(blobOf(result), name, (fraction) => {
      $('view-name').textContent = `— reading ${name} (${Math.round(fraction * 100)}%)`;
    });
    if (!shown) return;
  } catch (error) {
    showMessages(`The 3D view cannot show ${name}: ${error.message}`, true);
    // The take shown before stays, named again.
    if (state.viewed) describeView();
    else $('view-name').textContent = '';
    return;
  }
  state.viewed = result;
  state.compared = null;
  $('frame').max = String(Math.max(0, takeView.frameCount - 1));
  for (const id of ['frame', 'play', 'frame-previous', 'frame-next']) $(id).disabled = takeView.frameCount < 2;
  $('play').textContent = 'Play';
  for (const id of ['speed', 'joint', 'picture']) $(id).disabled = false;
  for (const button of document.querySelectorAll('button.camera')) button.disabled = false;
  takeView.setSpeed($('speed').value);
  const choice = $('joint');
  choice.replaceChildren(new Option('none', '-1'));
  takeView.take.joints.forEach((joint, n) => { if (!joint.endSite) choice.add(new Option(joint.name, String(n))); });
  offerComparisons();
  describeView();
  document.body.dataset.viewing = name;
}

// The other results, and those of the run before, to compare with the one shown.
const comparedName = (result) => (state.results.includes(result) ? result.name : `${result.name} (run before)`);

function offerComparisons() {
  const others = [...state.results, ...(state.earlier || [])].filter((r) => r.blob && r !== state.viewed);
  state.comparable = others;
  const choice = $('compare');
  choice.replaceChildren(new Option('none', ''));
  others.forEach((result, i) => choice.add(new Option(comparedName(result), String(i))));
  choice.disabled = others.length === 0;
  $('compare-mode').disabled = true;
  $('compare-label').textContent = '';
  document.querySelector('.stage').classList.remove('side');
}

async function compareWith(result) {
  pause();
  try {
    if (!(await takeView.compare(result ? blobOf(result) : null, result ? comparedName(result) : ''))) return;
  } catch (error) {
    showMessages(`The 3D view cannot compare ${result.name}: ${error.message}`, true);
    $('compare').value = '';
    return;
  }
  state.compared = result;
  $('compare-mode').disabled = !result;
  setCompareMode();
  showFrame(takeView.frame);
}

// Overlaid or side by side (a line between the halves), as the choice says.
function setCompareMode() {
  const mode = document.querySelector('input[name=compare-mode]:checked').value;
  takeView.setMode(mode);
  document.querySelector('.stage').classList.toggle('side', Boolean(takeView.second) && mode === 'side');
  describeView();
}

// The view's name and its text alternative: the takes, their joints,
// frames and seconds, and how they are compared.
function describeView() {
  const take = takeView.take;
  const name = state.viewed.name;
  const seconds = (take.frameCount * take.frameTime).toFixed(2);
  const frames = framesText(take.frameCount);
  $('view-name').textContent = `of ${name} (${frames}, ${seconds} s, ${(1 / take.frameTime).toFixed(2)} per second)`;
  const joints = take.joints.length === 1 ? '1 joint' : `${take.joints.length} joints`;
  let text = `3D view of ${name}: a skeleton of ${joints}, ${frames}, ${seconds} seconds`;
  const second = takeView.second;
  if (second) {
    const how = takeView.mode === 'side' ? 'beside it, on the right' : 'over it';
    text += `; compared with ${second.name} (purple, ${how}${scaledText(second)}): ${framesText(second.take.frameCount)}, ${(second.take.frameCount * second.take.frameTime).toFixed(2)} seconds`;
  }
  $('view').setAttribute('aria-label', text);
}

// Where the camera looks from (a unit vector from what it looks at), for
// the tests.
function showCamera() {
  if (takeView && takeView.take) $('view').dataset.camera = takeView.cameraDirection.toArray().map((v) => v.toFixed(2)).join(',');
}

function pause() {
  if (!takeView) return;
  takeView.stop();
  $('play').textContent = 'Play';
}

function playOrPause() {
  if (!takeView || !takeView.take || takeView.frameCount < 2) return;
  if (takeView.playing) {
    pause();
  } else {
    takeView.play();
    $('play').textContent = 'Pause';
  }
}

function stepBy(by) {
  if (!takeView || !takeView.take) return;
  pause();
  takeView.step(by);
}

function goTo(frame) {
  if (!takeView || !takeView.take) return;
  pause();
  takeView.setFrame(frame);
}

$('play').onclick = playOrPause;
$('frame').oninput = () => goTo(Number($('frame').value));
$('frame-previous').onclick = () => stepBy(-1);
$('frame-next').onclick = () => stepBy(1);
$('speed').onchange = () => takeView && takeView.setSpeed($('speed').value);
for (const button of document.querySelectorAll('button.camera')) {
  button.onclick = () => takeView && takeView.look(button.dataset.look);
}
$('joint').onchange = () => takeView && takeView.markJoint(Number($('joint').value));
$('compare').onchange = () => {
  const value = $('compare').value;
  compareWith(value === '' ? null : state.comparable[Number(value)]);
};
$('compare-mode').addEventListener('change', () => takeView && takeView.take && setCompareMode());
$('picture').onclick = async () => {
  if (!takeView || !state.viewed) return;
  const picture = await takeView.picture();
  const stem = (result) => baseName(result.name).replace(/\.(bvh|glb|gltf)$/i, '');
  const compared = takeView.second && state.compared ? `-with-${stem(state.compared)}` : '';
  download(`${stem(state.viewed)}${compared}-frame-${takeView.frame + 1}.png`, picture, 'image/png');
};

// The view's keys: k plays and pauses, "," and "." step a frame, anywhere in
// the view's controls but a choice box (whose letters pick an option); on
// the view itself also Space, the arrow keys, Home and End.
document.querySelector('.view').addEventListener('keydown', (event) => {
  if (event.altKey || event.ctrlKey || event.metaKey || !takeView || !takeView.take) return;
  const onView = event.target === $('view');
  if (!onView && event.target.tagName === 'SELECT') return;
  const keys = {
    k: playOrPause,
    ',': () => stepBy(-1),
    '.': () => stepBy(1),
  };
  if (onView) {
    Object.assign(keys, {
      ' ': playOrPause,
      ArrowLeft: () => stepBy(-1),
      ArrowRight: () => stepBy(1),
      Home: () => goTo(0),
      End: () => goTo(takeView.frameCount - 1),
    });
  }
  const act = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
  if (!act) return;
  event.preventDefault();
  act();
});

// ---- wiring ----

for (const id of ['files', 'folder']) {
  $(id).onchange = async (event) => {
    await addFiles(pickedFiles(event.target.files));
    event.target.value = '';
  };
}
const drop = $('drop');
$('drop-zone').onclick = () => $('files').click();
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
  // Typing a number chooses its way of giving the frame time; passing
  // through the field with Tab changes nothing.
  $(id).addEventListener('input', () => {
    document.querySelector(`input[name=rate][value=${id === 'fps' ? 'fps' : 'frameTime'}]`).checked = true;
  });
}
$('convert').onclick = () => convertAll();
// Any change of an option marks the results out of date.
document.querySelector('.options').addEventListener('input', () => markStale());
document.querySelector('.options').addEventListener('change', () => markStale());
$('download-all').onclick = () => downloadAll();

setPhase('loading');
showChosen();
startWorker();
