// Linked before every test program of the WebAssembly build: under node it sees the environment
// of the process that runs it (the font folder, the locale), as a native program does.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (typeof process === 'object' && process.env && typeof ENV !== 'undefined') {
    Object.assign(ENV, process.env);
  }
});
