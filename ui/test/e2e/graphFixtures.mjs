// Graphs for the canvas tests and the benchmark, in the canvas store's record form.

const types = ['prompt', 'imageGen', 'videoGen', 'imageInput', 'output'];
// Types whose generic view has an output handle, and those with an input handle.
const withOutput = new Set(['prompt', 'imageGen', 'videoGen', 'imageInput']);
const withInput = new Set(['imageGen', 'videoGen', 'output']);

/** `count` nodes on a grid (columns of 40, 300 × 200 apart), each linked to the one before it in its row where their handles allow. */
export function gridGraph(count, { columns = 40, gapX = 300, gapY = 200 } = {}) {
  const nodes = [];
  const edges = [];
  for (let index = 0; index < count; index += 1) {
    const type = types[index % types.length];
    const id = `n${index}`;
    nodes.push({ id, type, position: { x: (index % columns) * gapX, y: Math.floor(index / columns) * gapY }, data: { type, label: `${type} ${index}` } });
    const previousType = types[(index + types.length - 1) % types.length];
    if (index % columns !== 0 && withOutput.has(previousType) && withInput.has(type)) {
      edges.push({ id: `e${index}`, source: `n${index - 1}`, target: id, type: 'comfyui', animated: true, style: { stroke: '#4B21FF', strokeWidth: 2 } });
    }
  }
  return { nodes, edges };
}

export function canvasRecord(graph) {
  return JSON.stringify({ state: graph, version: 1 });
}

/** Puts a graph (and optionally culling settings) into the page's storage and reloads. */
export async function loadGraph(page, graph, { culling } = {}) {
  await page.evaluate(
    ([record, settings]) => {
      localStorage.setItem('lumen-weave-canvas', record);
      if (settings) {
        localStorage.setItem(
          'virtual-render-storage',
          JSON.stringify({ state: { enabled: true, nodeThreshold: 500, viewportBuffer: 0.2, preloadMargin: 0.2, savedViewport: null, ...settings }, version: 0 }),
        );
      }
    },
    [canvasRecord(graph), culling ?? null],
  );
  // A large graph takes long to load on a busy machine.
  await page.reload({ timeout: 120000 });
  await page.waitForSelector('[data-testid="flow-editor"]', { timeout: 120000 });
}

/** The canvas's viewport, read from the transform it draws with. */
export function readViewport(page) {
  return page.evaluate(() => {
    const element = document.querySelector('.react-flow__viewport');
    const matrix = new DOMMatrixReadOnly(getComputedStyle(element).transform);
    return { x: matrix.e, y: matrix.f, zoom: matrix.a };
  });
}

export function readStore(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('lumen-weave-canvas')).state);
}
