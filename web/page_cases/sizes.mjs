// Touch targets and texts on the smallest phone held sideways (844x390 CSS px), measured
// from the game's own layout on each screen where they show; full-screen dims reaching
// every edge; the safe area kept clear. The screens are opened by scenario scripts played
// in the page (a script plays through at once, so it reports its own measures with
// `inspect`), and the live page is asked too (sm_web_inspect), with its safe-area insets.
export default function sizes(h) {
  const { chromium, executablePath, flags, base, phone, newProfile, openPage, finished, inspect,
    until, tap } = h;
  const MIN_TOUCH = 48; // CSS px, both ways
  // 12 CSS px: the layout's 22 canvas px at this height come to 11.92.
  const MIN_TEXT = 11.9;
  const W = 844, H = 390;

  // Plays `lines` after making the screen the phone's, then reports each of `names`: the
  // inspect lines the script printed, by object path.
  async function measured(args, lines, names) {
    const script = [`screen ${W} ${H}`, ...lines, ...names.map((n) => `inspect "${n}"`), ""].join("\n");
    const { context, page, lines: out } = await openPage(newProfile(), phone, ["--headless", ...args], script);
    const status = await finished(page, 120);
    await context.close();
    const found = out.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
    if (status !== 0 || found.length !== names.length)
      throw new Error(`exit ${status}, ${found.length} of ${names.length} measured:\n${out.slice(-4).join("\n")}`);
    return found;
  }
  const wh = (r) => [r[2] - r[0], r[3] - r[1]];
  function tooSmall(objects) {
    const small = [];
    for (const o of objects) {
      if (!o.shown) small.push(`${o.path} is not shown`);
      else if (o.components.some((c) => c.class === "Button")) {
        const [w, hgt] = wh(o.windowRect);
        if (w < MIN_TOUCH - 0.01 || hgt < MIN_TOUCH - 0.01) small.push(`${o.path} ${w.toFixed(1)}x${hgt.toFixed(1)}`);
      } else if (!(o.windowFontSize >= MIN_TEXT)) {
        small.push(`${o.path} "${o.text}" at ${Number(o.windowFontSize).toFixed(2)} px`);
      }
    }
    return small;
  }

  const menu = ["--scene", "Main Menu", "--ads", "ok"];
  const store = (level) => ["--scene", "Customer Mode", "--level", String(level), "--ads", "fail-init"];
  const toRegister = [
    "pref UnlockedLevels 2", "wait 0.1", "press OkObjectiveButton", 'walk "CartIndicators/Cart 0"',
    "wait 0.8", "press Objectivescreen/OkObjectiveButton", "wait 0.3",
    'walk "Objectives/Level 2/Red Milk"', "press PickupButton",
    'walk "Objectives/Level 2/Orange Bottle"', "press PickupButton",
    'walk "Objectives/Level 2/Cash Counter Indicator"', "wait 2.7",
    'drag "Orange Bottle(Clone)" to "Checkout Places/counterpos2"', "wait 1.5",
    'drag "Red Milk(Clone)" to "Checkout Places/counterpos1"', "wait 2.5",
    'drag "Red Milk(Clone)" to "Scanning Glow"', "wait 4",
    'drag "Orange Bottle(Clone)" to "Scanning Glow"', "wait 7", 'expect shown "Register Calculator"'];
  const keys = "Register Calculator/Keypad/Calculator Keys/Key ";
  const atm = "Canvas/ATMScreen/";
  // What shows on each screen: its touch targets and its texts.
  const screens = [
    ["the main menu and its banner", menu, ["wait 4", "expect shown AdBanner/Strip"],
      ["PlusButton", "PlayButton", "ShopButton", "SettingsButton", "RateUsButton", "WatchAdButton",
        "Tarvessa", "MoreAppsButton", "Money/EarningText", "AdBanner/Strip/Tag",
        "AdBanner/Strip/Headline", "AdBanner/Strip/Tagline", "AdBanner/Strip/Install"]],
    ["the ad's close", menu, ["wait 3", "press WatchAdButton", "wait 6.5", "expect shown AdScreen/Close"],
      ["AdScreen/Close", "AdScreen/Creative/Install", "AdScreen/Creative/Kind", "AdScreen/Label"]],
    ["the review stars", ["--scene", "Mode Selection", "--ads", "fail-init", "--review", "ok"],
      ["pref LaunchCount 1", "press BackButton", "wait 5", "expect shown ReviewSheet/Stars"],
      ["ReviewSheet/Stars/Star1", "ReviewSheet/Stars/Star3", "ReviewSheet/Stars/Star5",
        "ReviewSheet/NotNow", "ReviewSheet/Submit", "ReviewSheet/Subtitle"]],
    ["the store's list and buttons", store(2), ["pref UnlockedLevels 2", "wait 0.1", "press OkObjectiveButton", "wait 0.5"],
      ["PauseButton", "SettingButton", "Canvas/EarningText", "listitems/Level 2/Red Milk Image/Label",
        "listitems/Level 2/Orange Bottle Image/Label"]],
    ["the calculator and the prices", store(2), toRegister,
      [...["c", "7", "0", ".", "=", "+", "\u00f7"].map((k) => keys + k),
        "priceitemslist/Level 2/Red Milk Price/Label", "priceitemslist/Level 2/Red Milk Price/Price",
        "Register Calculator/Display/digitLabel", "Register Calculator/Display/Total Amount Input"]],
    ["the ATM keys", store(1), ["pref UnlockedLevels 1", "wait 0.1", "press OkObjectiveButton", 'walk "ATM/atmcol1"',
      "wait 0.8", "expect shown ATMScreen"],
      [atm + "Key 1", atm + "Key 0", atm + "Clear", atm + "confirmbutton", atm + "ATMClose",
        atm + "PIN Card/Caption"]],
  ];
  const cases = screens.map(([what, args, lines, names]) => [
    `at ${W}x${H}, ${what}: every touch target is ${MIN_TOUCH} CSS px or more and every text 12`,
    async () => {
      const small = tooSmall(await measured(args, lines, names));
      if (small.length) throw new Error("too small: " + small.join("; "));
    }]);

  // A notch at each side and the home bar below, as a phone held sideways has them.
  const insets = [44, 0, 44, 21];
  const broke = ["wait 1", "press rightButton", "wait 1", "press buybutton", "wait 0.5"];
  const covers = (r) => r[0] <= 0.5 && r[1] <= 0.5 && r[2] >= W - 0.5 && r[3] >= H - 0.5;
  const inside = (r) => r[0] >= insets[0] - 0.01 && r[1] >= insets[1] - 0.01 &&
    r[2] <= W - insets[2] + 0.01 && r[3] <= H - insets[3] + 0.01;
  const show = (r) => r.map((v) => v.toFixed(1)).join(", ");
  cases.push([`at ${W}x${H}, a dialog's dim covers the whole screen with or without a notch; what it holds keeps clear of the notch`, async () => {
    const cart = ["--scene", "Cart Selection", "--ads", "fail-init"];
    const [plain] = await measured(cart, broke, ["insufficientcash"]);
    if (!covers(plain.windowRect)) throw new Error(`the dim covers ${show(plain.windowRect)} of ${W}x${H}`);
    const [dim, ok] = await measured(cart, [`insets ${insets.join(" ")}`, ...broke],
      ["insufficientcash", "InsufficientOkButton"]);
    if (!covers(dim.windowRect)) throw new Error(`with a notch the dim covers ${show(dim.windowRect)}`);
    if (!inside(ok.windowRect)) throw new Error(`the dialog's OK at ${show(ok.windowRect)} reaches the notch or the bar`);
  }]);

  // The live page: the phone's own insets read from the page (given here in the address, as
  // a desktop browser has none), the drawn text size asked of the running game.
  cases.push([`at ${W}x${H} on the live page, the page's safe-area insets keep the menu clear of the notch`, async () => {
    const q = new URLSearchParams();
    for (const a of ["--scene", "Main Menu", "--ads", "fail-init"]) q.append("arg", a);
    q.set("insets", insets.join(","));
    const context = await chromium.launchPersistentContext(newProfile(), { executablePath,
      headless: true, args: flags, ...phone });
    try {
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(`${base}?${q}`);
      const wrong = [];
      for (const name of ["PlusButton", "Title", "ShopButton", "MoreAppsButton", "WatchAdButton"]) {
        const o = await until(`${name} to show`, async () => {
          const o = await inspect(page, name);
          return o.found && o.shown && o.rect ? o : null;
        }, 40);
        if (!inside(o.rect)) wrong.push(`${name} at ${show(o.rect)}`);
      }
      const money = await inspect(page, "Money/EarningText");
      if (!(money.fontSize >= MIN_TEXT * (H - insets[3]) / H))
        wrong.push(`the money at ${money.fontSize} px`);
      if (wrong.length) throw new Error("in the unsafe edges: " + wrong.join("; "));
      // Pressed by a finger where the page shows it.
      await tap(page, "ShopButton");
      await until("the shop panel", async () => (await inspect(page, "ShopDialogue")).shown);
    } finally {
      await context.close();
    }
  }]);
  return ["sizes", cases];
}
