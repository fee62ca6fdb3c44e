import { describe, expect, it } from 'vitest';
import { renderToStaticMarkup } from 'react-dom/server';
import * as lucide from 'lucide-react';
import type { ComponentType } from 'react';
import type { LucideIcon } from 'lucide-react';
import * as nodeIcons from './nodeIcons';

const svgOf = (Icon: ComponentType<{ size?: number; className?: string }>, className?: string) => {
  const host = document.createElement('div');
  host.innerHTML = renderToStaticMarkup(<Icon size={14} className={className} />);
  return host.firstElementChild as SVGSVGElement;
};
const attributes = (element: Element) => Object.fromEntries([...element.attributes].map((attribute) => [attribute.name, attribute.value]));

describe('node icons', () => {
  it.each(Object.keys(nodeIcons))('%s is lucide\'s icon, the same svg with its strokes in one path', (name) => {
    const Ours = nodeIcons[name as keyof typeof nodeIcons];
    const Theirs = lucide[name === 'ImageIcon' ? 'Image' : (name as 'X')] as LucideIcon;
    for (const className of [undefined, 'text-[#A1A1AA]']) expect(attributes(svgOf(Ours, className))).toEqual(attributes(svgOf(Theirs, className)));
    const [ours, theirs] = [svgOf(Ours), svgOf(Theirs)];
    expect(ours.children).toHaveLength(1);
    expect(ours.firstElementChild!.tagName).toBe('path');
    expect(theirs.children.length).toBeGreaterThan(1);
  });
});
