// Starts the program in the page: checks that the browser can run it (WebAssembly, and WebGL,
// which the window's drawing goes through), loads Project1.js and Project1.wasm from the page's
// own folder with a progress bar of the bytes loaded, and shows a readable message in place of a
// blank page when anything fails. The single-file page (Project1.html, made by
// scripts/build-web) holds the program itself and loads nothing.
//
// It also fits the window to the screen: where the visible area cannot hold the window's
// 1020 × 600, the whole window is scaled down to fit (re-fitted as the area changes: rotation,
// resizing, an on-screen keyboard), and touches are handed to the window in its own unscaled
// coordinates. And it carries what an on-screen keyboard or an input method types into the
// window's fields (the window's side is web/WebTouch.cpp).
'use strict';

(function () {
  const status = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const screen = document.getElementById('screen');
  const progress = document.getElementById('progress');
  const progressText = document.getElementById('progress-text');
  const WIDTH = 1020;  // [px] the window's client area
  const HEIGHT = 600;  // [px]
  const MARGIN = 16;  // [px] above the window where the area has room for it

  function fail(text, detail) {
    status.hidden = false;
    status.classList.add('failed');
    progress.hidden = true;
    progressText.hidden = true;
    statusText.className = 'failure';
    statusText.textContent = text;
    if (detail) {
      const more = document.createElement('p');
      more.textContent = 'Подробности: ' + detail;
      status.appendChild(more);
    }
    window.flightPage.failed = text + (detail ? ' ' + detail : '');
  }

  function hasWebGl() {
    try {
      const canvas = document.createElement('canvas');
      return !!(canvas.getContext('webgl2') || canvas.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  // For the page's tests and for anyone curious: the state of the start and the window's scale.
  window.flightPage = {started: false, failed: null, loadMs: null, scale: 1, loaded: 0};
  const begin = performance.now();

  // --- Fitting the window to the visible area.
  const boundingRect = Element.prototype.getBoundingClientRect;

  // The window's scale as drawn now: 1, or less where the area is too small.
  function currentScale() {
    const width = boundingRect.call(screen).width;
    return width > 0 ? width / screen.offsetWidth : 1;
  }

  // The visible area: the layout's width, the visual viewport's height (which an on-screen
  // keyboard shrinks), undoing a pinch zoom.
  function visibleArea() {
    const root = document.documentElement;
    const view = window.visualViewport;
    const height = view ? Math.min(root.clientHeight, view.height * view.scale) : root.clientHeight;
    return {width: root.clientWidth, height: height};
  }

  function fit() {
    const area = visibleArea();
    let scale = 1;
    if (area.width < WIDTH || area.height < HEIGHT) {
      scale = Math.min(area.width / WIDTH, area.height / HEIGHT);
    }
    const top = scale < 1 ? 0 : Math.max(0, Math.min(MARGIN, Math.floor((area.height - HEIGHT) / 2)));
    const left = Math.max(0, Math.floor((area.width - WIDTH * scale) / 2));
    screen.style.left = left + 'px';
    screen.style.top = top + 'px';
    screen.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
    window.flightPage.scale = scale;
    window.scrollTo(0, 0);
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fit);
  }

  // The window's platform takes its canvas's size from its bounding box, which a scale shrinks:
  // inside the screen an element's box is given unscaled, at the same top left corner.
  Element.prototype.getBoundingClientRect = function () {
    const rect = boundingRect.call(this);
    if (this === screen || !screen.contains(this)) {
      return rect;
    }
    const scale = currentScale();
    if (scale === 1) {
      return rect;
    }
    const origin = boundingRect.call(screen);
    return new DOMRect(origin.left + (rect.left - origin.left) / scale,
                       origin.top + (rect.top - origin.top) / scale, rect.width / scale,
                       rect.height / scale);
  };

  // The platform takes a position's whole pixels by dropping the fraction; a position moved
  // back by the scale may fall a hair short of the pixel it is on (399.99999 for 400).
  const HAIR = 1e-3;  // [px]

  // The mouse: the platform reads its position in the canvas's own coordinates (offsetX,
  // offsetY), which the browser works out through the scale; only that hair is added.
  function pointerPlace(event) {
    if (!(event.target instanceof HTMLCanvasElement) || !screen.contains(event.target) ||
        currentScale() === 1) {
      return;
    }
    const x = event.offsetX;
    const y = event.offsetY;
    Object.defineProperty(event, 'offsetX', {value: Math.floor(x + HAIR)});
    Object.defineProperty(event, 'offsetY', {value: Math.floor(y + HAIR)});
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointerenter',
                      'pointerleave']) {
    window.addEventListener(type, pointerPlace, {capture: true});
  }

  // Touches reach the window where the finger is on its unscaled client area: a copy of each
  // touch event, its points moved back by the scale, goes to the window in place of the
  // original.
  const copies = new WeakSet();
  function rescaleTouch(event) {
    if (copies.has(event) || !(event.target instanceof Element) ||
        !screen.contains(event.target) || event.target === typing) {
      return;
    }
    const scale = currentScale();
    if (scale === 1) {
      return;
    }
    event.stopPropagation();
    event.preventDefault();
    const origin = boundingRect.call(screen);
    const moved = function (touch) {
      return new Touch({
        identifier: touch.identifier, target: touch.target,
        clientX: origin.left + (touch.clientX - origin.left) / scale + HAIR,
        clientY: origin.top + (touch.clientY - origin.top) / scale + HAIR,
        pageX: origin.left + window.scrollX + (touch.clientX - origin.left) / scale,
        pageY: origin.top + window.scrollY + (touch.clientY - origin.top) / scale,
        screenX: touch.screenX, screenY: touch.screenY, radiusX: touch.radiusX / scale,
        radiusY: touch.radiusY / scale, rotationAngle: touch.rotationAngle, force: touch.force,
      });
    };
    const copy = new TouchEvent(event.type, {
      bubbles: true, cancelable: true, composed: true,
      touches: Array.from(event.touches, moved),
      targetTouches: Array.from(event.targetTouches, moved),
      changedTouches: Array.from(event.changedTouches, moved),
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey,
    });
    copies.add(copy);
    event.target.dispatchEvent(copy);
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, rescaleTouch, {capture: true, passive: false});
  }

  // --- Typing by touch. A tap on a field of the window lays this input over the field and
  // focuses it (web/WebTouch.cpp), which opens the on-screen keyboard; what is typed into it is
  // committed to the field whole (words, compositions of an input method, autocorrections,
  // pastes), the keys that edit or move are handed to the window as keys.
  const typing = document.createElement('input');
  typing.id = 'typing';
  typing.type = 'text';
  typing.hidden = true;
  typing.tabIndex = -1;
  typing.autocomplete = 'off';
  typing.spellcheck = false;
  typing.setAttribute('autocapitalize', 'off');
  typing.setAttribute('autocorrect', 'off');
  typing.setAttribute('aria-label', 'Ввод в поле окна');
  screen.appendChild(typing);
  let program = null;  // the started program's module
  let composing = false;

  function canvas() {
    return screen.querySelector('canvas');
  }

  function keyToWindow(type, from) {
    const target = canvas();
    if (target) {
      target.dispatchEvent(new KeyboardEvent(type, {
        key: from.key, code: from.code, location: from.location || 0, repeat: !!from.repeat,
        ctrlKey: !!from.ctrlKey, shiftKey: !!from.shiftKey, altKey: !!from.altKey,
        metaKey: !!from.metaKey, bubbles: true, cancelable: true,
      }));
    }
  }

  function commit() {
    const text = typing.value;
    typing.value = '';
    if (program) {
      program.flightTypingCommit(text);
    }
  }

  function forwardKey(event) {
    if (event.isComposing || composing || event.key === 'Process' ||
        event.key === 'Unidentified' || event.keyCode === 229) {
      return;  // an input method's or an on-screen keyboard's: it comes as text
    }
    event.preventDefault();
    event.stopPropagation();
    keyToWindow(event.type, event);
  }
  typing.addEventListener('keydown', forwardKey);
  typing.addEventListener('keyup', forwardKey);
  typing.addEventListener('beforeinput', function (event) {
    // An on-screen keyboard's backspace comes as an edit of the (empty) input, not as a key.
    const key = {deleteContentBackward: 'Backspace', deleteContentForward: 'Delete'}[event.inputType];
    if (key && !event.isComposing && !composing && typing.value === '') {
      event.preventDefault();
      keyToWindow('keydown', {key: key, code: key});
      keyToWindow('keyup', {key: key, code: key});
    }
  });
  typing.addEventListener('input', function (event) {
    if (!event.isComposing && !composing) {
      commit();
    }
  });
  typing.addEventListener('compositionstart', function () {
    composing = true;
  });
  typing.addEventListener('compositionupdate', function (event) {
    if (program) {
      program.flightTypingPreedit(event.data || '');
    }
  });
  typing.addEventListener('compositionend', function () {
    composing = false;
    commit();
  });

  // Called by the window (web/WebTouch.cpp): a field at the given place of the client area
  // [px] now takes the on-screen keyboard's text, or none does.
  window.flightTyping = {
    show: function (left, top, width, height) {
      typing.style.left = left + 'px';
      typing.style.top = top + 'px';
      typing.style.width = width + 'px';
      typing.style.height = height + 'px';
      typing.value = '';
      composing = false;
      typing.hidden = false;
      typing.focus({preventScroll: true});
      window.scrollTo(0, 0);
    },
    hide: function () {
      if (typing.hidden) {
        return;
      }
      const focused = document.activeElement === typing;
      typing.hidden = true;
      const target = canvas();
      if (focused && target) {
        target.focus({preventScroll: true});
      }
    },
  };

  // --- The start.
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    // A browser from before WebAssembly lacks these too; one that has them has WebAssembly
    // switched off (by an administrator's policy, a security mode, a run without its compiler).
    const recent = typeof BigInt === 'function' && typeof globalThis === 'object' &&
        typeof Promise.prototype.finally === 'function';
    if (recent) {
      fail('В этом браузере выключен WebAssembly, на котором работает программа (так бывает по ' +
           'настройке администратора, в режиме повышенной безопасности или при запуске браузера ' +
           'без JIT-компилятора). Попросите администратора разрешить WebAssembly для этой ' +
           'страницы или откройте её в другом браузере.');
    } else {
      fail('Этот браузер не умеет запускать программы WebAssembly. Откройте страницу в новой ' +
           'версии Chrome, Edge, Firefox или Safari.');
    }
    return;
  }
  if (!hasWebGl()) {
    fail('В этом браузере выключена или недоступна графика WebGL, через которую программа ' +
         'рисует своё окно. Включите аппаратное ускорение графики в настройках браузера или ' +
         'откройте страницу в другом браузере.');
    return;
  }
  const oneFile = typeof window.flightProgramBase64 === 'string';
  if (location.protocol === 'file:' && !oneFile) {
    fail('Страница открыта из файла, а из файла браузер не даёт ей загрузить программу. ' +
         'Откройте из этой же папки файл Project1.html — в нём вся программа одним файлом, — ' +
         'или выложите папку на веб-сервер (как — в файле README.txt).');
    return;
  }

  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1).replace('.', ',');
  }

  function showProgress(loaded, total) {
    window.flightPage.loaded = loaded;
    progress.hidden = false;
    progressText.hidden = false;
    if (total > 0) {
      progress.max = total;
      progress.value = Math.min(loaded, total);
      progressText.textContent = 'Загружено ' + megabytes(loaded) + ' из ' + megabytes(total) +
          ' МБ';
    } else {
      progress.removeAttribute('value');
      progressText.textContent = 'Загружено ' + megabytes(loaded) + ' МБ';
    }
  }

  // The program's code: fetched with the bytes counted as they come, and compiled as it comes
  // where the browser can; from the page itself in the single-file page.
  function instantiate(imports) {
    if (oneFile) {
      const binary = atob(window.flightProgramBase64);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) {
        bytes[i] = binary.charCodeAt(i);
      }
      window.flightProgramBase64 = null;
      return WebAssembly.instantiate(bytes, imports);
    }
    return fetch('Project1.wasm').then(function (response) {
      if (!response.ok) {
        throw new Error('Project1.wasm: HTTP ' + response.status);
      }
      // The size of the code as it is, written into the page by scripts/build-web; the
      // response's length is the compressed one where the server compresses.
      let total = Number(progress.dataset.bytes);
      if (!(total > 0) && !response.headers.get('Content-Encoding')) {
        total = Number(response.headers.get('Content-Length')) || 0;
      }
      let loaded = 0;
      showProgress(0, total);
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (part.done) {
              controller.close();
              return;
            }
            loaded += part.value.length;
            showProgress(loaded, total);
            controller.enqueue(part.value);
          });
        },
      });
      const code = new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
      if (typeof WebAssembly.instantiateStreaming === 'function') {
        return WebAssembly.instantiateStreaming(code, imports);
      }
      return code.arrayBuffer().then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      });
    });
  }

  function startProgram() {
    if (typeof createQtAppInstance !== 'function') {
      fail('Файл Project1.js повреждён или не тот.');
      return;
    }
    let aborted = false;
    createQtAppInstance({
      qtContainerElements: [screen],
      thisProgram: '/Project1',  // the program's file, whose name the boxes' caption is
      locateFile: function (name) { return name; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      instantiateWasm: function (imports, done) {
        instantiate(imports).then(function (result) {
          done(result.instance, result.module);
        }, function (error) {
          aborted = true;
          const text = String(error && error.message || error);
          if (/memory/i.test(text)) {
            fail('Браузеру не хватило памяти для программы. Закройте другие вкладки и обновите ' +
                 'страницу.', text);
          } else {
            fail('Не удалось загрузить программу (файл Project1.wasm). Проверьте подключение и ' +
                 'обновите страницу.', text);
          }
        });
        return {};
      },
      onAbort: function (what) {
        aborted = true;
        fail('Программа остановилась из-за ошибки. Обновите страницу, чтобы начать заново.',
             String(what));
      },
    }).then(function (module) {
      if (aborted) {
        return;
      }
      program = module;
      status.hidden = true;
      window.flightPage.started = true;
      window.flightPage.loadMs = Math.round(performance.now() - begin);
    }, function (error) {
      const text = String(error && error.message || error);
      if (/memory/i.test(text)) {
        fail('Браузеру не хватило памяти для программы. Закройте другие вкладки и обновите ' +
             'страницу.', text);
      } else {
        fail('Программа не запустилась. Обновите страницу; если это не поможет, откройте её в ' +
             'другом браузере.', text);
      }
    });
  }

  if (oneFile) {
    startProgram();
    return;
  }
  const script = document.createElement('script');
  script.src = 'Project1.js';
  script.onerror = function () {
    fail('Не удалось загрузить программу (файл Project1.js). Проверьте подключение и обновите ' +
         'страницу.');
  };
  script.onload = startProgram;
  document.body.appendChild(script);
})();
