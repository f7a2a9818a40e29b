// The phone's drawing budget: at a pixel ratio of 2.75 the canvas is drawn at the screen's
// full resolution (the HUD sharp), while the 3D view under it is drawn at the capped size
// and scaled up; --render-scale raises the cap, and a bad value stops the game with a message.
export default function ({ newProfile, openPage, phone, until, ask, storeStarted, storeArgs, finished }) {
  const atPhone = { ...phone, deviceScaleFactor: 2.75 };
  // The canvas's backing store and the sizes the game drew its last frame at.
  async function drawn(page) {
    return until("a frame drawn at the canvas's size", async () => {
      const d = JSON.parse((await ask(page, "sm_web_drawing")) || "null");
      const canvas = await page.evaluate(() => [document.getElementById("canvas").width,
        document.getElementById("canvas").height]);
      return d && d.frame[0] === canvas[0] && d.frame[1] === canvas[1] ? { ...d, canvas } : null;
    }, 20);
  }
  const same = (a, b) => a[0] === b[0] && a[1] === b[1];
  return ["budget", [
    ["at DPR 2.75 the canvas is full resolution and the 3D view is drawn at the capped size", async () => {
      const { context, page } = await openPage(newProfile(), atPhone, storeArgs(2));
      try {
        await storeStarted(page);
        const d = await drawn(page);
        if (!same(d.canvas, [2321, 1073])) throw new Error(`the canvas is ${d.canvas.join("x")}, not 2321x1073`);
        if (!same(d.scene, [844, 390])) throw new Error(`the 3D view is ${d.scene.join("x")}, not 844x390`);
      } finally {
        await context.close();
      }
    }],
    ["?arg=--render-scale raises the cap, and a value out of range stops with a message", async () => {
      const raised = await openPage(newProfile(), atPhone, [...storeArgs(2), "--render-scale", "2"]);
      try {
        await storeStarted(raised.page);
        const d = await drawn(raised.page);
        if (!same(d.scene, [1688, 780])) throw new Error(`the 3D view is ${d.scene.join("x")}, not 1688x780`);
      } finally {
        await raised.context.close();
      }
      const bad = await openPage(newProfile(), atPhone, [...storeArgs(2), "--render-scale", "9"]);
      try {
        const status = await finished(bad.page, 30);
        if (status !== 2) throw new Error(`exit status ${status} for --render-scale 9, not 2`);
        if (!bad.lines.some((l) => l.includes("--render-scale")))
          throw new Error("no message about --render-scale: " + bad.lines.slice(-5).join(" / "));
      } finally {
        await bad.context.close();
      }
    }],
  ]];
}
