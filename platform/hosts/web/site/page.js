// A page of one program: the canvas scaled by whole steps to fit, the
// program's command line from the address (gfxview.html?file=NAME), the
// buttons that bring files into the working folder and take them out, and
// what tests look at (window.dravik13: files, read, write from
// working_folder.js; the time of the first frame; the program's end).
(function () {
  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  const page = (window.dravik13 = window.dravik13 || {});
  page.frames = 0;
  page.ended = null;

  function fit() {
    const roomX = window.innerWidth, roomY = window.innerHeight - bar.offsetHeight;
    const scale = Math.max(1, Math.floor(Math.min(roomX / canvas.width, roomY / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }

  page.onFrame = () => {
    if (page.frames++ === 0) page.firstFrameAt = performance.now();
    fit();
  };
  // `ended` is set once the working folder is stored.
  let ending = false;
  // main() has returned; a program on the screen has told its end before.
  page.onReturn = (exitStatus) => {
    if (!ending) page.onEnd(exitStatus);
  };
  page.onEnd = (exitStatus) => {
    ending = true;
    status.textContent = 'The program has ended (status ' + exitStatus + '); reload to start again.';
    page.save().then(() => {
      page.ended = exitStatus;
      listFiles();
    });
  };

  function listFiles() {
    const choice = document.getElementById('files');
    const names = page.files ? page.files() : [];
    choice.replaceChildren(...names.map((name) => new Option(name, name)));
  }

  document.getElementById('bring').addEventListener('change', async (event) => {
    for (const file of event.target.files)
      await page.write(file.name, new Uint8Array(await file.arrayBuffer()));
    event.target.value = '';
    listFiles();
    status.textContent = 'Brought in; the program sees them at its next look at the folder.';
    canvas.focus();
  });
  document.getElementById('take').addEventListener('click', () => {
    const name = document.getElementById('files').value;
    if (!name) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([page.read(name)]));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  document.getElementById('files').addEventListener('focus', listFiles);

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('mousedown', () => canvas.focus());
  window.addEventListener('resize', fit);

  // The command line: gfxview.html?file=NAME, or any program's arguments
  // one `arg` each (index.html?arg=--export&arg=cat.gfx&arg=cat.png).
  const query = new URLSearchParams(location.search);
  const file = query.get('file');
  const args = query.getAll('arg');
  if (program === 'gfxview' && file) args.unshift(file);
  window.Module = {
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      listFiles();
      canvas.focus();
    },
  };
  fit();
  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
