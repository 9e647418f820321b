// The page's side of the lesson's output (web/WebOutput.cpp), linked into the program's
// JavaScript as a library: the clipboard, the download, the printed page's view. None of them
// waits for the browser; a refusal that comes later is reported through
// Module.flightOutputRefused with its number, which the program hands over at start by its name
// (Refusals in web/WebOutput.cpp, with the boxes' texts).
mergeInto(LibraryManager.library, {
  // Whether the program is suspended, waiting in a box or a menu for the browser: asyncify
  // keeps the suspended stack's data until it resumes.
  FlightSuspended: function () {
    return typeof Asyncify !== 'undefined' && Asyncify.currData ? 1 : 0;
  },

  // Once, at start. The lesson's shortcuts are kept from the browser where the program's own
  // handling leaves the key's default to it (Ctrl+S would save the page, Ctrl+P print it,
  // Ctrl+Shift+C open the developer tools); shortcuts: the program's list of them
  // (LessonShortcuts), "KeyC+shift,KeyS,…", each with Ctrl. The copy event that the old copy
  // command raises (FlightCopyText) gets the text ahead of every other listener, the window's
  // own among them. refusals: "TextRefused=1,…", the numbers by which a refusal is reported.
  FlightSetUpOutput: function (shortcuts, refusals) {
    const kept = UTF8ToString(shortcuts).split(',');
    Module.flightRefusal = {};
    UTF8ToString(refusals).split(',').forEach(function (refusal) {
      const parts = refusal.split('=');
      Module.flightRefusal[parts[0]] = Number(parts[1]);
    });
    window.addEventListener('keydown', function (event) {
      const inProgram = event.target && event.target.closest && event.target.closest('#screen');
      if (!inProgram || !event.ctrlKey || event.altKey || event.metaKey) {
        return;
      }
      if (kept.indexOf(event.code + (event.shiftKey ? '+shift' : '')) >= 0) {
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
          Module.flightOutputRefused(Module.flightRefusal.TextRefused);
        }
      });
    } else if (!copyCommand()) {
      Module.flightOutputRefused(Module.flightRefusal.TextRefused);
    }
  },

  // Puts a PNG on the clipboard, where the browser takes images from a page.
  FlightCopyImage: function (png, size) {
    if (!navigator.clipboard || !navigator.clipboard.write ||
        typeof ClipboardItem !== 'function') {
      Module.flightOutputRefused(Module.flightRefusal.ImageNotOffered);
      return;
    }
    const blob = new Blob([HEAPU8.slice(png, png + size)], {type: 'image/png'});
    navigator.clipboard.write([new ClipboardItem({'image/png': blob})]).catch(function () {
      Module.flightOutputRefused(Module.flightRefusal.ImageRefused);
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

  // Puts the printed page's view into the page (#print-view; page.css prints it alone) and asks
  // the browser to print once its picture is decoded; 0 where the browser prints no pages. The
  // view is the page the program painted (app/lesson/LessonPage.cpp), width × height mm, with its texts
  // laid over it where the program wrote them, all but transparent: the picture is what prints,
  // and the texts make the printed PDF searchable and the view readable to a screen reader.
  // texts: JSON, [{x, y, w, h, size [mm], bold, text}]. The view goes when the printing is over.
  FlightPrint: function (png, size, width, height, texts) {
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
    const sheet = document.createElement('div');
    sheet.style.cssText = 'position: relative; overflow: hidden; width: ' + width + 'mm; height: ' +
                          height + 'mm;';
    const bytes = HEAPU8.subarray(png, png + size);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    const picture = document.createElement('img');
    picture.src = 'data:image/png;base64,' + btoa(binary);
    picture.alt = '';
    picture.style.cssText = 'position: absolute; left: 0; top: 0; width: ' + width +
                            'mm; height: ' + height + 'mm; image-rendering: auto;';
    sheet.appendChild(picture);
    // Each text stretched to the width the program gave it, so that the words stand where the
    // picture has them whatever face the browser uses.
    const measure = document.createElement('canvas').getContext('2d');
    const pxPerMm = 96 / 25.4;
    JSON.parse(UTF8ToString(texts)).forEach(function (text) {
      const span = document.createElement('span');
      span.textContent = text.text;
      const weight = text.bold ? 'bold' : 'normal';
      measure.font = weight + ' ' + (text.size * pxPerMm) + 'px "DejaVu Sans", sans-serif';
      const natural = measure.measureText(text.text).width / pxPerMm;  // [mm]
      const stretch = natural > 0 ? text.w / natural : 1;
      span.style.cssText = 'position: absolute; white-space: pre; line-height: 1; ' +
                           'color: rgba(0, 0, 0, 0.004); font-family: "DejaVu Sans", sans-serif;' +
                           ' left: ' + text.x + 'mm; top: ' + text.y + 'mm; font-size: ' +
                           text.size + 'mm; font-weight: ' + weight + '; transform-origin: 0 0;' +
                           ' transform: scaleX(' + stretch + ');';
      sheet.appendChild(span);
    });
    view.appendChild(sheet);
    document.body.appendChild(view);
    window.addEventListener('afterprint', function () { view.remove(); }, {once: true});
    picture.decode().catch(function () {}).then(function () { window.print(); });
    return 1;
  },
});
