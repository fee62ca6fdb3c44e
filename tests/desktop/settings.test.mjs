// The settings dialog in the real program: the key that opens it, the theme, the
// shortcut recorder, export, restore, saving right before the program closes, and
// a provider key typed into its card.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { Desktop, waitFor } from './harness.mjs';
import { buildKeyStoreProbe, filesHolding, filesUnder } from './keyProbe.mjs';
import { findWindows, pressKeys } from './x11.mjs';

const require = createRequire(resolve(import.meta.dirname, '../../ui/package.json'));
const { By, Key } = require('selenium-webdriver');

const dialogSelector = '[data-testid="settings-dialog"]';

describe('settings in the program', () => {
  const desktop = new Desktop();
  let driver;

  /** Starts the program and waits for the page to be drawn, so keys have someone to go to. */
  async function start() {
    driver = await desktop.start();
    await waitFor(() => driver.executeScript('return !!document.querySelector("[data-testid=top-toolbar]")'), { what: 'page drawn' });
  }
  const restart = async () => {
    await desktop.stop();
    await start();
  };

  before(start);
  after(() => desktop.dispose());

  const script = (code, ...args) => driver.executeScript(code, ...args);
  const byText = (text, scope = '') => By.xpath(`${scope}//button[normalize-space()="${text}"]`);
  /** Clicks an element after bringing it to the middle of its scrolling area. */
  async function click(locator) {
    const element = await driver.findElement(locator);
    await script('arguments[0].scrollIntoView({ block: "center" })', element);
    await element.click();
  }
  const isOpen = () => script(`return !!document.querySelector('${dialogSelector}')`);
  const currentTab = () => script(`return document.querySelector('${dialogSelector} [role=dialog]')?.dataset.tab ?? null`);
  const stored = () => script('return JSON.parse(localStorage.getItem("user_settings") ?? "null")');
  const nodeCount = () => script('return String(document.querySelectorAll(".react-flow__node").length)');

  /** Presses one combination on whatever has the keyboard focus. */
  async function press(...keys) {
    const actions = driver.actions();
    const modifiers = keys.slice(0, -1);
    for (const key of modifiers) actions.keyDown(key);
    actions.sendKeys(keys.at(-1));
    for (const key of modifiers.reverse()) actions.keyUp(key);
    await actions.perform();
  }

  async function openSettings(tabLabel) {
    if (!(await isOpen())) {
      await press(Key.CONTROL, ',');
      await waitFor(isOpen, { what: 'settings dialog' });
    }
    if (tabLabel) await click(By.xpath(`//button[@role="tab" and normalize-space()="${tabLabel}"]`));
  }

  async function closeSettings() {
    await click(byText('关闭', `//footer`));
    await waitFor(async () => !(await isOpen()), { what: 'dialog closed' });
  }

  /** Waits until the debounced save has written what the dialog shows. */
  const storedWhere = (check, what) => waitFor(async () => check(await stored()), { what });

  async function answerNativeQuestion(keys) {
    const [main] = await findWindows(desktop.display, 'Lumenweave Studio');
    const question = await waitFor(
      async () => (await findWindows(desktop.display, 'Lumenweave Studio')).find((id) => id !== main),
      { what: 'native confirmation' },
    );
    await pressKeys(desktop.display, question, keys);
    await waitFor(async () => !(await findWindows(desktop.display, 'Lumenweave Studio')).includes(question), {
      what: 'confirmation closed',
    });
  }

  test('Ctrl+comma opens the settings at the interface tab; typed into a field it does not', async () => {
    await script(`const field = document.createElement('input'); field.id = 'probe-field';
      document.body.appendChild(field); field.focus();`);
    await press(Key.CONTROL, ',');
    await press(Key.ESCAPE); // a later key, so the first has surely been handled
    assert.equal(await isOpen(), false);
    await script('document.getElementById("probe-field").remove()');

    await press(Key.CONTROL, ',');
    await waitFor(isOpen, { what: 'settings dialog' });
    assert.equal(await currentTab(), 'interface');
    await closeSettings();
  });

  test('"浅色" recolours the page and survives a restart', async () => {
    const surface = () => script(`return getComputedStyle(document.querySelector('${dialogSelector} [role=dialog]')).backgroundColor`);
    await openSettings('界面设置');
    const darkSurface = await surface();
    // The native drop-down look is always light; the page draws the box in the theme's colours.
    assert.equal(await script(`return getComputedStyle(document.querySelector('${dialogSelector} select')).webkitAppearance`), 'none');
    await click(By.xpath('//button[@aria-pressed and normalize-space()="浅色"]'));
    await waitFor(async () => (await surface()) !== darkSurface, { what: 'new colours' });
    assert.equal(await surface(), 'rgb(255, 255, 255)');
    // Dark text in the light dialog; the canvas stays dark.
    const textColours = () => script(`return {
      dialogTitle: getComputedStyle(document.querySelector('${dialogSelector} h2')).color,
      canvas: getComputedStyle(document.querySelector('[data-testid=flow-editor]')).backgroundColor }`);
    const lightTextColours = { dialogTitle: 'rgb(0, 0, 0)', canvas: 'rgb(15, 15, 15)' };
    const rootState = () => script(`const root = document.documentElement;
      return { light: root.classList.contains('theme-light'), dark: root.classList.contains('theme-dark'),
        background: root.style.getPropertyValue('--background').trim() };`);
    assert.deepEqual(await rootState(), { light: true, dark: false, background: '#F2F2F7' });
    assert.deepEqual(await textColours(), lightTextColours);
    await storedWhere((settings) => settings?.interface?.theme === 'light', 'theme stored');

    await restart();
    assert.deepEqual(await rootState(), { light: true, dark: false, background: '#F2F2F7' });
    await openSettings('界面设置');
    assert.equal(await driver.findElement(By.xpath('//button[@aria-pressed and normalize-space()="浅色"]')).getAttribute('aria-pressed'), 'true');
    assert.equal(await surface(), 'rgb(255, 255, 255)');
    assert.deepEqual(await textColours(), lightTextColours);
    await closeSettings();
  });

  test('a recorded shortcut is shown and kept; recording Delete or Ctrl+Z leaves the canvas alone', async () => {
    // A node on the canvas, added through the top toolbar (one undo step).
    await click(By.css('[data-group="input"]'));
    await click(By.css('[data-tool="textInput"]'));
    await waitFor(async () => (await nodeCount()) === '1', { what: 'node added' });
    const layoutBefore = await script('return localStorage.getItem("layout-manager")');

    await openSettings('快捷键设置');
    const row = (action) => `//li[@data-action="${action}"]`;
    const capture = () => driver.findElement(By.css('[data-testid="shortcut-capture"]')).getText();

    await click(byText('Ctrl+Z', row('undo')));
    assert.equal(await capture(), '按下快捷键...');
    await press(Key.CONTROL, Key.SHIFT, 'k');
    await waitFor(async () => (await capture()) === 'Ctrl + Shift + K', { what: 'captured keys' });
    await click(byText('确认', row('undo')));
    await driver.findElement(byText('Ctrl + Shift + K', row('undo')));
    await storedWhere((settings) => JSON.stringify(settings?.shortcuts?.undo) === '["Ctrl","Shift","K"]', 'shortcut stored');

    await click(byText('Delete', row('delete')));
    await press(Key.DELETE);
    await waitFor(async () => (await capture()) === 'Delete', { what: 'Delete captured' });
    await press(Key.CONTROL, 'z');
    await waitFor(async () => (await capture()) === 'Ctrl + Z', { what: 'Ctrl+Z captured' });
    await click(byText('取消', row('delete')));
    await driver.findElement(byText('Delete', row('delete')));

    assert.equal(await nodeCount(), '1', 'the node is neither deleted nor undone');
    // Ctrl+Shift+K also toggles a panel on the main page; while recording it must not.
    assert.equal(await script('return localStorage.getItem("layout-manager")'), layoutBefore);
    await closeSettings();
    // Outside the recorder the main page's Ctrl+Z still undoes the add.
    await press(Key.CONTROL, 'z');
    await waitFor(async () => (await nodeCount()) === '0', { what: 'undo outside the recorder' });

    await restart();
    await openSettings('快捷键设置');
    await driver.findElement(byText('Ctrl + Shift + K', row('undo')));
    await closeSettings();
  });

  test('"导出设置" writes the settings file into the download folder', async () => {
    const days = new Set([new Date().toISOString().slice(0, 10)]);
    await openSettings();
    await click(byText('导出设置'));
    days.add(new Date().toISOString().slice(0, 10));
    const downloads = join(desktop.home, 'Downloads');
    const file = await waitFor(
      () => [...days].map((day) => join(downloads, `orbiline-settings-${day}.json`)).find((path) => existsSync(path)),
      { what: 'exported file' },
    );
    const text = await waitFor(() => {
      const content = readFileSync(file, 'utf8');
      return content.endsWith('}') && content;
    }, { what: 'complete file' });
    const exported = JSON.parse(text);
    assert.equal(exported.interface.theme, 'light');
    assert.deepEqual(exported.shortcuts.undo, ['Ctrl', 'Shift', 'K']);
    assert.match(text, /^\{\n {2}"user": \{\n {4}"viewMode"/, 'two-space indentation');
    await driver.findElement(By.xpath('//*[@role="status" and normalize-space()="设置已导出"]'));
    await closeSettings();
  });

  test('"恢复默认" answered no changes nothing', async () => {
    const before = await stored();
    await openSettings('快捷键设置');
    await click(byText('恢复默认'));
    await answerNativeQuestion('alt+n');
    await driver.findElement(byText('Ctrl + Shift + K', '//li[@data-action="undo"]'));
    assert.deepEqual(await stored(), before);
    assert.equal(await script('return document.documentElement.classList.contains("theme-light")'), true);
    assert.equal(await script('return document.body.textContent.includes("已恢复默认设置")'), false, 'no message');
    await closeSettings();
  });

  test('"保存并关闭" followed at once by closing the program keeps the change', async () => {
    const address = 'http://127.0.0.1:9911';
    await openSettings('账户设置');
    const field = await driver.findElement(By.css('input[aria-label="服务器地址"]'));
    await field.clear();
    await field.sendKeys(address);
    await waitFor(async () => (await field.getAttribute('value')) === address, { what: 'typed address' });
    await click(byText('保存并关闭'));
    await desktop.stop();

    await start();
    assert.equal((await stored()).comfyui.serverUrl, address);
  });

  test('a doubao key saved in its card is kept in the key store and never shown or stored in clear', async () => {
    const apiKey = '3f9b2c71-0d4e-4a86-b5c2-7e18d9a04f63';
    const probe = await buildKeyStoreProbe();
    const card = '//div[@data-provider="doubao"]';
    const keyField = () => driver.findElement(By.xpath(`${card}//input[@aria-label="API Key (Bearer Token)"]`));

    await openSettings('API配置');
    await click(By.xpath(`${card}/div[@role="button"]`));
    assert.equal(await (await keyField()).getAttribute('type'), 'password');
    await (await keyField()).sendKeys(apiKey);
    await click(byText('保存配置', card));
    await driver.findElement(By.xpath(`${card}//span[normalize-space()="已配置"]`));

    await closeSettings();
    await openSettings('API配置');
    await click(By.xpath(`${card}/div[@role="button"]`));
    assert.equal(await (await keyField()).getAttribute('value'), '');
    assert.equal(await script('return [...document.querySelectorAll("input")].some((input) => input.value.includes(arguments[0]))', apiKey), false);
    await driver.findElement(By.xpath(`${card}//span[normalize-space()="已配置"]`));
    await closeSettings();

    await script(probe);
    const resolved = await script('return window.__keyStoreProbe.resolved("doubao")');
    assert.equal(resolved.keyStore, apiKey);
    assert.equal(resolved.unified, apiKey);
    assert.equal(resolved.valid, true);
    assert.doesNotMatch(await script('return window.__keyStoreProbe.localStorageText()'), new RegExp(apiKey));

    await desktop.stop();
    const dataFolder = join(desktop.home, 'data', 'com.lumenweave.studio');
    assert.ok(filesUnder(dataFolder).length > 0, 'the web view stored its data');
    assert.deepEqual(filesHolding(dataFolder, apiKey), []);
  });
});
