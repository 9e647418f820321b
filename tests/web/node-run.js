// Runs a test program built for WebAssembly under node, as CTest's emulator:
//   node node-run.js PROGRAM.js [ARGUMENTS...]
// The program sees the arguments as its own; a program linked with Qt is built as a module
// whose factory is called here. Its exit status becomes node's.
'use strict';
const path = require('path');

const [program, ...args] = process.argv.slice(2);
process.argv = [process.argv[0], program, ...args];
const loaded = require(path.resolve(program));
if (typeof loaded === 'function') {
  loaded({arguments: args, thisProgram: program}).catch((error) => {
    if (error && error.name === 'ExitStatus') {
      process.exit(error.status);
    }
    console.error(error);
    process.exit(1);
  });
}
