// The page's side of the lesson's output (web/WebOutput.cpp), linked into the program's
// JavaScript as a library: the clipboard, the download, the printed page's view. None of them
// waits for the browser; a refusal that comes later is reported through
// Module.flightOutputRefused with its number (Refusal in web/WebOutput.cpp).
mergeInto(LibraryManager.library, {
  // Whether the program is suspended, waiting in a box or a menu for the browser: asyncify
  // keeps the suspended stack's data until it resumes.
  FlightSuspended: function () {
    return typeof Asyncify !== 'undefined' && Asyncify.currData ? 1 : 0;
  },

  // Once, at start. The lesson's shortcuts are kept from the browser where the program's own
  // handling leaves the key's default to it (Ctrl+S would save the page, Ctrl+P print it,
  // Ctrl+Shift+C open the developer tools). The copy event that the old copy command raises
  // (FlightCopyText) gets the text ahead of every other listener, the window's own among them.
  FlightSetUpOutput: function () {
    window.addEventListener('keydown', function (event) {
      const inProgram = event.target && event.target.closest && event.target.closest('#screen');
      if (!inProgram || !event.ctrlKey || event.altKey || event.metaKey) {
        return;
      }
      const key = event.code;
      if (event.shiftKey ? key === 'KeyC' || key === 'KeyS' || key === 'KeyG'
                         : key === 'KeyS' || key === 'KeyP') {
        event.preventDefault();
      }
    }, true);
    window.addEventListener('copy', function (event) {
      if (Module.flightPendingCopy === undefined) {
        return;
      }
      event.clipboardData.setData('text/plain', Module.flightPendingCopy);
      Module.flightPendingCopy = undefined;
      event.preventDefault();
      event.stopImmediatePropagation();
    }, true);
  },

  // Puts the text on the clipboard: asynchronously where the page has the clipboard API, with
  // the old copy command where it has not (a page served without https) or where the browser
  // refused the asynchronous write.
  FlightCopyText: function (utf8) {
    const text = UTF8ToString(utf8);
    const copyCommand = function () {
      Module.flightPendingCopy = text;
      let done = false;
      try {
        done = document.execCommand('copy');
      } catch (error) {
        done = false;
      }
      done = done && Module.flightPendingCopy === undefined;  // our listener took it
      Module.flightPendingCopy = undefined;
      return done;
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {
        if (!copyCommand()) {
          Module.flightOutputRefused(1);
        }
      });
    } else if (!copyCommand()) {
      Module.flightOutputRefused(1);
    }
  },

  // Puts a PNG on the clipboard, where the browser takes images from a page.
  FlightCopyImage: function (png, size) {
    if (!navigator.clipboard || !navigator.clipboard.write ||
        typeof ClipboardItem !== 'function') {
      Module.flightOutputRefused(2);
      return;
    }
    const blob = new Blob([HEAPU8.slice(png, png + size)], {type: 'image/png'});
    navigator.clipboard.write([new ClipboardItem({'image/png': blob})]).catch(function () {
      Module.flightOutputRefused(3);
    });
  },

  // Hands the content to the browser as a download with the given name; the browser saves it in
  // its downloads folder or asks where, as its user has set it.
  FlightDownload: function (name, type, data, size) {
    const blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(type)});
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Some browsers read the file after the click has returned.
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  },

  // Puts the printed page's view into the page (#print-view: the plot, the flights table, the
  // date; page.css prints it alone) and asks the browser to print once the plot's picture is
  // decoded; 0 where the browser prints no pages. The view goes when the printing is over.
  // lines: the table's lines, the header first, fields separated by tabs.
  FlightPrint__deps: ['$FlightTableBlocks'],
  FlightPrint: function (png, size, lines, date) {
    if (typeof window.print !== 'function') {
      return 0;
    }
    const old = document.getElementById('print-view');
    if (old) {
      old.remove();
    }
    const view = document.createElement('div');
    view.id = 'print-view';
    view.className = 'print-view';
    const bytes = HEAPU8.subarray(png, png + size);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    const picture = document.createElement('img');
    picture.src = 'data:image/png;base64,' + btoa(binary);
    picture.alt = 'График полётов';
    view.appendChild(picture);
    const rows = UTF8ToString(lines).split('\n').filter(function (line) {
      return line.length > 0;
    }).map(function (line) { return line.split('\t'); });
    view.appendChild(FlightTableBlocks(rows));
    const when = document.createElement('p');
    when.textContent = UTF8ToString(date);
    view.appendChild(when);
    document.body.appendChild(view);
    window.addEventListener('afterprint', function () { view.remove(); }, {once: true});
    picture.decode().catch(function () {}).then(function () { window.print(); });
    return 1;
  },

  // The flights table for one page, A4 or Letter, whatever the number of flights: in up to four
  // blocks side by side, each under its own header, as many as give the largest face; the face
  // fits the height the plot and the date leave (135 mm) and the plot's width (180 mm), and is
  // at most 3.7 mm (about 10 pt). The table's width grows with its face (its cells' spaces are
  // in em), so it is measured once, off the screen, at a 10 mm face.
  $FlightTableBlocks: function (rows) {
    const header = rows[0];
    const flights = rows.slice(1);
    const table = function (part) {
      const element = document.createElement('table');
      [header].concat(part).forEach(function (fields, index) {
        const row = element.insertRow();
        fields.forEach(function (field, column) {
          const cell = document.createElement(index === 0 ? 'th' : 'td');
          cell.textContent = field;
          if (column === 1) {
            cell.className = 'name';  // the colour's name; the other fields are numbers
          }
          row.appendChild(cell);
        });
      });
      return element;
    };
    const probe = document.createElement('div');
    probe.className = 'print-view print-probe';
    const whole = table(flights);
    whole.style.fontSize = '10mm';
    probe.appendChild(whole);
    document.body.appendChild(probe);
    const widthAt10 = whole.getBoundingClientRect().width * 25.4 / 96;  // [mm]
    probe.remove();
    const lineHeight = 1.3;  // [em] a row, with its border
    const gap = 3;  // [mm] between blocks
    let best = {blocks: 1, face: 0};
    for (let blocks = 1; blocks <= 4; ++blocks) {
      const perBlock = Math.ceil(flights.length / blocks);
      const face = Math.min(3.7, 135 / ((perBlock + 1) * lineHeight),
                            ((180 - gap * (blocks - 1)) / blocks) * 10 / widthAt10);
      if (face > best.face + 1e-9) {
        best = {blocks: blocks, face: face};
      }
    }
    const blocks = document.createElement('div');
    blocks.className = 'print-blocks';
    blocks.style.fontSize = best.face.toFixed(2) + 'mm';
    const perBlock = Math.ceil(flights.length / best.blocks);
    for (let start = 0; start < Math.max(flights.length, 1); start += perBlock || 1) {
      blocks.appendChild(table(flights.slice(start, start + perBlock)));
    }
    return blocks;
  },
});
