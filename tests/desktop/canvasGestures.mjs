// Canvas gestures the desktop tests make with the real pointer: a node added from the top toolbar, a node
// dragged by its title, a link drawn from one node's output to another's input. The caller hands in its driver and its reader of the stored graph.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { makeWaitFor } from '../../ui/test/waitFor.mjs';
import { viewStandsStillScript } from '../../ui/test/viewStill.mjs';

const { By } = createRequire(join(resolve(import.meta.dirname, '../..'), 'ui/package.json'))('selenium-webdriver');
const waitFor = makeWaitFor({ timeout: 20000, interval: 50 });

export const nodeCss = (id) => `.react-flow__node[data-id="${id}"]`;

/** Waits until the canvas's view has stood still for ten frames (the fit after a start is animated). */
export function viewSettled(driver) {
  return driver.executeAsyncScript(viewStandsStillScript(10));
}

/** `getDriver` answers the session in use; `readCanvas(driver)` the stored graph ({nodes, edges}). */
export function canvasGestures(getDriver, readCanvas) {
  /** Adds a node with the toolbar's group and tool buttons; answers its id once its view is drawn. */
  async function addNode(group, tool) {
    const driver = getDriver();
    const before = (await readCanvas(driver)).nodes.length;
    await driver.findElement(By.css(`button[data-group="${group}"]`)).click();
    await driver.findElement(By.css(`button[data-tool="${tool}"]`)).click();
    const nodes = await waitFor(async () => {
      const now = (await readCanvas(driver)).nodes;
      return now.length > before ? now : null;
    }, { what: `${tool} node` });
    const { id } = nodes.at(-1);
    await waitFor(() => driver.findElements(By.css(nodeCss(id))).then((found) => found.length === 1), { what: `${tool} view` });
    return id;
  }

  /** Drags a node by its title so the nodes the toolbar stacks on one spot lie apart. */
  async function moveNode(id, title, dx, dy) {
    const driver = getDriver();
    const from = (await readCanvas(driver)).nodes.find((n) => n.id === id).position;
    const grip = await driver.findElement(By.xpath(`//div[@data-id="${id}"]//*[text()="${title}"]`));
    await driver.actions({ async: true }).move({ origin: grip }).press().move({ origin: grip, x: 10, y: 0 })
      .move({ origin: grip, x: dx, y: dy, duration: 200 }).release().perform();
    await waitFor(async () => {
      const { position } = (await readCanvas(driver)).nodes.find((n) => n.id === id);
      return Math.abs(position.x - (from.x + dx)) < 40 && Math.abs(position.y - (from.y + dy)) < 40;
    }, { what: 'moved node' });
  }

  async function link(sourceId, targetId, handle) {
    const driver = getDriver();
    const before = (await readCanvas(driver)).edges.length;
    const from = await driver.findElement(By.css(`${nodeCss(sourceId)} .react-flow__handle.source`));
    const to = await driver.findElement(By.css(`${nodeCss(targetId)} .react-flow__handle.target[data-handleid="${handle}"]`));
    await driver.actions({ async: true }).move({ origin: from }).press().move({ origin: from, x: 20, y: 0 })
      .move({ origin: to, duration: 200 }).move({ origin: to, x: 1, y: 0 }).release().perform();
    await waitFor(async () => (await readCanvas(driver)).edges.length > before, { what: 'link' });
  }

  return { addNode, moveNode, link };
}
