// Starts Kavrolin in the page: shows the loading bar while the game's data
// downloads, reads the data folder from IndexedDB before the game starts and
// writes it back after every save, starts the sound at the first tap or key
// (browsers keep audio off until then), and offers full screen.
//
// The page address may carry what the desktop command line would:
//   ?args=--seed%201        arguments, separated by spaces
//   &play=<script>          a play script (its lines, newline-separated)
//   &servers=same           the maker's servers are this page's own server
"use strict";

(function () {
  const query = new URLSearchParams(window.location.search);
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const statusLine = loading.querySelector(".status");
  const fullscreen = document.getElementById("fullscreen");

  // What the test and a curious developer can read from the console.
  const page = (window.kavrolin = { started: false, exited: false, saves: 0, log: [] });

  function showStatus(text) {
    // The runtime reports "Downloading data... (done/total)" while it fetches.
    const progress = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (progress) {
      const share = Number(progress[1]) / Math.max(1, Number(progress[2]));
      fill.style.width = Math.round(share * 100) + "%";
      statusLine.textContent = "Memuat… " + Math.round(share * 100) + "%";
    }
  }

  function failed(text) {
    loading.classList.remove("hidden");
    loading.classList.add("failed");
    statusLine.textContent = text;
  }

  const args = (query.get("args") || "").split(" ").filter((word) => word.length > 0);
  const script = query.get("play");
  if (script !== null) {
    args.push("--play", "/tmp/page.play");
  }

  let persisting = false;
  let persistAgain = false;

  const moduleArgs = {
    canvas: canvas,
    arguments: [],
    setStatus: showStatus,
    // The game's debug log is information, not a page error.
    print: (line) => { page.log.push(line); console.log(line); },
    printErr: (line) => { page.log.push(line); console.log(line); },
    onAbort: (what) => { console.error("kavrolin stopped: " + what); failed("Maaf, permainan berhenti."); },
    preRun: [
      (module) => {
        const FS = module.FS;
        FS.mkdir("/data");
        FS.mount(FS.filesystems.IDBFS, {}, "/data");
        module.addRunDependency("data-folder");
        FS.syncfs(true, (error) => {
          if (error) {
            console.warn("kavrolin: the saved progress could not be read (" + error + ")");
          }
          module.removeRunDependency("data-folder");
        });
        if (script !== null) {
          FS.writeFile("/tmp/page.play", script);
        }
        module.ENV.PW_ASSET_ROOT = "/assets";
        module.ENV.XDG_DATA_HOME = "/data";
        module.ENV.HOME = "/home/web_user";
        if (query.get("servers") === "same") {
          const origin = window.location.origin + "/";
          for (const name of ["KAVROLIN_CONTENT_SERVER", "KAVROLIN_PROMO_SERVER",
                              "KAVROLIN_MORE_APPS_SERVER", "KAVROLIN_STORE_SERVER"]) {
            module.ENV[name] = origin;
          }
          module.ENV.KAVROLIN_MAKER_DOMAIN = window.location.hostname;
        }
      },
    ],
    // Every save of the game lands here: one IndexedDB transaction for the
    // whole folder; saves during a copy are taken by one more copy after it.
    kavrolinPersist: function () {
      if (persisting) {
        persistAgain = true;
        return;
      }
      persisting = true;
      this.FS.syncfs(false, (error) => {
        persisting = false;
        if (error) {
          console.warn("kavrolin: the progress could not be saved in the browser (" + error + ")");
        } else {
          page.saves += 1;
        }
        if (persistAgain) {
          persistAgain = false;
          this.kavrolinPersist();
        }
      });
    },
    onExit: () => { page.exited = true; },
  };

  // Browsers start audio only after the person did something on the page.
  // SDL asks for this when it opens the sound (newer runtimes than Debian's
  // emscripten define it): the sound context resumes at the first tap or key.
  window.autoResumeAudioContext = function (context) {
    const resume = () => {
      if (context.state === "suspended") {
        context.resume();
      }
      if (context.state === "running") {
        for (const kind of ["pointerdown", "keydown", "touchend"]) {
          window.removeEventListener(kind, resume, { capture: true });
        }
      }
    };
    for (const kind of ["pointerdown", "keydown", "touchend"]) {
      window.addEventListener(kind, resume, { capture: true });
    }
  };

  if (document.fullscreenEnabled) {
    fullscreen.classList.remove("hidden");
    fullscreen.addEventListener("click", () => {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        document.documentElement.requestFullscreen().catch(() => {});
      }
      canvas.focus();
    });
  }
  // Keys go to the game once the page is touched.
  canvas.addEventListener("pointerdown", () => canvas.focus());

  createKavrolin(moduleArgs).then(
    (module) => {
      page.module = module;
      loading.classList.add("hidden");
      canvas.focus();
      page.started = true;
      module.callMain(args);
    },
    (error) => {
      console.error("kavrolin did not start: " + error);
      failed("Maaf, permainan tidak bisa dimuat.");
    });
})();
