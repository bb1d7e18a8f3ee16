// The program's working folder on a web page: /work, kept in the browser's
// storage (IndexedDB), loaded before main() starts and stored again soon
// after every change. Drive C: (the help text) comes inside the program.
// window.dravik13 gains files(), read(name), write(name, bytes) and save();
// its onReturn(status) hears when main() has returned.
(function () {
  const folder = '/work';
  const page = (window.dravik13 = window.dravik13 || {});
  let saveTimer = null;
  let saving = Promise.resolve();

  // One name in the working folder, never a path out of it.
  function pathOf(name) {
    name = String(name);
    if (!name || name === '.' || name === '..' || name.includes('/'))
      throw new Error('not a file name of the working folder: ' + name);
    return folder + '/' + name;
  }

  function save() {
    clearTimeout(saveTimer);
    saveTimer = null;
    saving = saving.then(() => new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) console.error('Dravik 13: the working folder could not be stored:', error);
        resolve();
      });
    }));
    return saving;
  }

  function saveSoon() {
    if (saveTimer === null) saveTimer = setTimeout(save, 150);
  }

  // Every file closed, renamed or removed in the folder is stored soon after.
  function watchChanges() {
    const inFolder = (path) => typeof path === 'string' && path.startsWith(folder + '/');
    const close = FS.close;
    FS.close = function (stream) {
      const result = close.apply(this, arguments);
      if (inFolder(stream.path) && (stream.flags & 3) !== 0) saveSoon();
      return result;
    };
    for (const name of ['rename', 'unlink']) {
      const change = FS[name];
      FS[name] = function () {
        const result = change.apply(this, arguments);
        saveSoon();
        return result;
      };
    }
  }

  page.files = () =>
    FS.readdir(folder).filter((name) => name !== '.' && name !== '..' &&
                                        FS.isFile(FS.stat(folder + '/' + name).mode)).sort();
  page.read = (name) => FS.readFile(pathOf(name));
  page.write = (name, bytes) => {
    FS.writeFile(pathOf(name), bytes);
    return save();
  };
  page.save = save;

  Module.preRun = (Module.preRun || []).concat([function () {
    ENV.DRAVIK13_DRIVE_C = '/data/drive_c';
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('working folder');
    FS.syncfs(true, (error) => {
      if (error) console.error('Dravik 13: the stored working folder could not be read:', error);
      FS.chdir(folder);
      watchChanges();
      removeRunDependency('working folder');
    });
  }]);
  // The page hears here when main() has returned, with its status. One that
  // waited for the page (a sleep, an fsync, which stores the folder) returns
  // later than the call that started it. The runtime stays, so the files do.
  Module.postRun = (Module.postRun || []).concat([function () {
    if (!page.onReturn) return;
    if (Asyncify.currData) Asyncify.whenDone().then(page.onReturn);
    else page.onReturn(EXITSTATUS);
  }]);
  window.addEventListener('pagehide', () => save());
})();
