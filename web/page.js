// Starts the program in the page: checks that the browser can run it (WebAssembly, and WebGL,
// which the window's drawing goes through), loads Project1.js and Project1.wasm from the page's
// own folder, and shows a readable message in place of a blank page when anything fails.
'use strict';

(function () {
  const status = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const screen = document.getElementById('screen');

  function fail(text, detail) {
    status.hidden = false;
    status.classList.add('failed');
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

  // For the page's tests and for anyone curious: the state of the start.
  window.flightPage = {started: false, failed: null, loadMs: null};
  const begin = performance.now();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Этот браузер не умеет запускать программы WebAssembly. Откройте страницу в новой ' +
         'версии Chrome, Edge, Firefox или Safari.');
    return;
  }
  if (!hasWebGl()) {
    fail('В этом браузере выключена или недоступна графика WebGL, через которую программа ' +
         'рисует своё окно. Включите аппаратное ускорение графики в настройках браузера или ' +
         'откройте страницу в другом браузере.');
    return;
  }

  const script = document.createElement('script');
  script.src = 'Project1.js';
  script.onerror = function () {
    fail('Не удалось загрузить программу (файл Project1.js). Проверьте подключение и обновите ' +
         'страницу.');
  };
  script.onload = function () {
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
      onAbort: function (what) {
        aborted = true;
        fail('Программа остановилась из-за ошибки. Обновите страницу, чтобы начать заново.',
             String(what));
      },
    }).then(function () {
      if (aborted) {
        return;
      }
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
  };
  document.body.appendChild(script);
})();
