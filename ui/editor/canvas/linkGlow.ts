// The glow of selected and animated links: one filter in the document for
// every link. Each link used to carry its own copy (six elements), built,
// styled and kept for each of a large graph's links. The filter's region is
// taken from the box of each line that uses it, so each link glows as before.

export const LINK_GLOW_ID = 'lumen-link-glow';

const SVG_NS = 'http://www.w3.org/2000/svg';
let holder: SVGSVGElement | null = null;

function svgElement(name: string, attributes: Record<string, string>, children: Element[] = []): SVGElement {
  const element = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  element.append(...children);
  return element;
}

/** Puts the shared filter into the document, once (again if something took it out). */
export function ensureLinkGlow(): void {
  if (holder?.isConnected) return;
  const blur = svgElement('feGaussianBlur', { stdDeviation: '3', result: 'blur' });
  const merge = svgElement('feMerge', {}, [svgElement('feMergeNode', { in: 'blur' }), svgElement('feMergeNode', { in: 'SourceGraphic' })]);
  const filter = svgElement('filter', { id: LINK_GLOW_ID, x: '-20%', y: '-20%', width: '140%', height: '140%' }, [blur, merge]);
  // Takes no room and draws nothing itself.
  holder = svgElement('svg', { width: '0', height: '0', 'aria-hidden': 'true', style: 'position:absolute;overflow:hidden' }, [
    svgElement('defs', {}, [filter]),
  ]) as SVGSVGElement;
  document.body.appendChild(holder);
}
