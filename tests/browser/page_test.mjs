// Opens the web pages that jksysop wrote in the installed Chromium (driven
// through its DevTools protocol by playwright-core, which downloads no
// browser) and checks them as rendered, not as HTML text:
//   node page_test.mjs --prefix=DIR --chromium=PATH [--screenshot=FILE] DIR...
// where --prefix names the directory of npm's install of playwright-core
// (installed into the build tree from package-lock.json).
// Each DIR holds page.html and standings.json from one run, and rows.txt: the
// ANSI bulletin's rows as the program's own terminal draws them
// (jksysop_ansi_rows). The screenshot is of the first DIR's page.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const PALETTE = [
  '#000000', '#AA0000', '#00AA00', '#AA5500', '#0000AA', '#AA00AA', '#00AAAA', '#AAAAAA',
  '#555555', '#FF5555', '#55FF55', '#FFFF55', '#5555FF', '#FF55FF', '#55FFFF', '#FFFFFF',
];
const rgb = (hex) =>
  `rgb(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)})`;

const options = {};
const dirs = [];
for (const arg of process.argv.slice(2)) {
  const m = /^--(\w+)=(.*)$/.exec(arg);
  if (m) options[m[1]] = m[2];
  else dirs.push(arg);
}
if (!options.prefix || !options.chromium || dirs.length === 0) {
  console.error('usage: node page_test.mjs --prefix=DIR --chromium=PATH [--screenshot=FILE] DIR...');
  process.exit(2);
}
const { chromium } = createRequire(path.join(path.resolve(options.prefix), 'package.json'))('playwright-core');

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

// The expected picture: per row its text and, per cell, [foreground, background, blink].
function expectedRows(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
  return lines.map((line) => {
    const [text, attrs] = line.split('\t');
    const cells = [];
    for (let i = 0; i < attrs.length; i += 3)
      cells.push([parseInt(attrs[i], 16), parseInt(attrs[i + 1], 16), attrs[i + 2] === '1']);
    return { text, cells };
  });
}

// What the page shows, measured in the browser.
function measure() {
  const rows = [...document.querySelectorAll('.screen > .l')].map((row) => {
    const r = row.getBoundingClientRect();
    const runs = [...row.children].map((span) => {
      const s = span.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(span);
      const glyphs = range.getBoundingClientRect();
      const style = getComputedStyle(span);
      return {
        length: [...span.textContent].length,
        left: s.left - r.left,
        top: s.top - r.top,
        textWidth: glyphs.width,
        color: style.color,
        background: style.backgroundColor,
        animation: style.animationName,
        fontFamily: style.fontFamily,
      };
    });
    return { text: row.innerText, left: r.left, top: r.top, width: r.width, height: r.height, runs };
  });
  const table = document.querySelector('table');
  const screen = document.querySelector('.screen');
  return {
    title: document.title,
    rows,
    windowWidth: window.innerWidth,
    screenOverflows: screen ? screen.scrollWidth > screen.clientWidth : false,
    headers: table ? [...table.querySelectorAll('thead th')].map((th) => th.textContent) : [],
    tableRows: table ? [...table.querySelectorAll('tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)) : [],
    made: document.querySelectorAll('script, img, iframe, object, embed, svg, link, form').length,
    handlers: [...document.querySelectorAll('*')].filter((e) =>
      [...e.attributes].some((a) => a.name.startsWith('on'))).length,
  };
}

function checkPage(name, shown, rows, standings) {
  const board = standings.board.trim();
  check(`${name}: the title is the board name`, shown.title === (board || 'Jumpking games in play'), shown.title);
  check(`${name}: one row for each row of the bulletin`, shown.rows.length === rows.length,
    `${shown.rows.length} rows, expected ${rows.length}`);
  check(`${name}: a window 1024 pixels wide`, shown.windowWidth === 1024, String(shown.windowWidth));
  check(`${name}: the picture fits without scrolling`, !shown.screenOverflows);
  if (shown.rows.length === 0) return;
  const cell = shown.rows[0].width / 80;
  const height = shown.rows[0].height;
  check(`${name}: a cell is a character wide`, cell > 4 && cell < 20, String(cell));
  shown.rows.forEach((row, r) => {
    const want = rows[r];
    if (!want) return;
    const where = `${name}: row ${r + 1}`;
    check(`${where} is 80 cells wide`, Math.abs(row.width - 80 * cell) < 0.5, `${row.width} px`);
    check(`${where} is one line high (no wrapping)`, Math.abs(row.height - height) < 0.5, `${row.height} px`);
    check(`${where} lies under the row above`,
      Math.abs(row.top - (shown.rows[0].top + r * height)) < 0.5, `${row.top} px`);
    check(`${where} shows what the bulletin shows`, row.text === want.text,
      `\n  shown:    [${row.text}]\n  expected: [${want.text}]`);
    let column = 0;
    for (const run of row.runs) {
      const at = `${where}, column ${column + 1}`;
      check(`${at}: in its column`, Math.abs(run.left - column * cell) < 0.5 && Math.abs(run.top) < 0.5,
        `left ${run.left} px, top ${run.top} px`);
      check(`${at}: monospaced glyphs`, Math.abs(run.textWidth - run.length * cell) < 1,
        `${run.length} cells take ${run.textWidth} px in ${run.fontFamily}`);
      const [fg, bg, blink] = want.cells[column] || [7, 0, false];
      for (let c = column; c < column + run.length && c < 80; c++) {
        const [f, b, k] = want.cells[c];
        if (f !== fg || b !== bg || k !== blink) {
          check(`${at}: one colour for the run`, false, `cell ${c + 1} differs`);
          break;
        }
      }
      check(`${at}: foreground ${fg}`, run.color === rgb(PALETTE[fg]), run.color);
      check(`${at}: background ${bg}`, run.background === rgb(PALETTE[bg]), run.background);
      check(`${at}: steady when less motion is asked for`, run.animation === 'none', run.animation);
      column += run.length;
    }
    check(`${where}: 80 cells in its runs`, column === 80, String(column));
  });

  check(`${name}: the table's headings`,
    JSON.stringify(shown.headers) === JSON.stringify(['Game', 'Player one', 'Player two', 'Whose turn', 'Moves']),
    JSON.stringify(shown.headers));
  const games = standings.gamesInPlay;
  if (games.length === 0) {
    check(`${name}: the table says no game is in play`, shown.tableRows.length === 1);
  } else {
    check(`${name}: a table row for each game`, shown.tableRows.length === games.length,
      `${shown.tableRows.length} rows`);
    games.forEach((game, i) => {
      const row = shown.tableRows[i] || [];
      check(`${name}: game ${game.game} in the table`, row[0] === String(game.game) && row[1] === game.playerOne &&
        (game.playerTwo === '**' || row[2] === game.playerTwo), JSON.stringify(row));
      check(`${name}: game ${game.game}'s name is in the picture`,
        shown.rows.some((r) => r.text.includes(game.playerOne)), game.playerOne);
    });
  }
  check(`${name}: no element made from the door's text`, shown.made === 0 && shown.handlers === 0,
    `${shown.made} elements, ${shown.handlers} with handlers`);
}

const root = process.getuid?.() === 0;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'jksysop-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: options.chromium,
  headless: true,
  // As root Chromium runs only without its sandbox; anyone else keeps it.
  chromiumSandbox: !root,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1024, height: 768 },
  reducedMotion: 'reduce',
});
try {
  const page = context.pages()[0] || (await context.newPage());
  let problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('dialog', async (d) => { problems.push(`dialog: ${d.message()}`); await d.dismiss(); });
  page.on('request', (r) => { if (!r.url().startsWith('file:')) problems.push(`request: ${r.url()}`); });

  for (const [i, dir] of dirs.entries()) {
    const name = path.basename(dir);
    problems = [];
    const rows = expectedRows(path.join(dir, 'rows.txt'));
    const standings = JSON.parse(fs.readFileSync(path.join(dir, 'standings.json'), 'utf8'));
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(pathToFileURL(path.join(dir, 'page.html')).href, { waitUntil: 'load' });
    checkPage(name, await page.evaluate(measure), rows, standings);
    if (i === 0 && options.screenshot) await page.screenshot({ path: options.screenshot, fullPage: true });

    // Blinking cells blink for a reader who has not asked for less motion.
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    const animations = await page.evaluate(() =>
      [...document.querySelectorAll('.screen > .l > span')].map((s) => getComputedStyle(s).animationName));
    const blinking = rows.flatMap((row) => {
      const runs = [];
      let c = 0;
      while (c < 80) {
        let e = c + 1;
        while (e < 80 && row.cells[e].join() === row.cells[c].join()) e++;
        runs.push(row.cells[c][2]);
        c = e;
      }
      return runs;
    });
    check(`${name}: blinking runs blink, the others do not`,
      animations.length === blinking.length && animations.every((a, k) => (a === 'blink') === blinking[k]),
      `${animations.filter((a) => a === 'blink').length} of ${animations.length} runs blink`);
    check(`${name}: no console error, script, dialog or request`, problems.length === 0, problems.join('; '));
  }
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
