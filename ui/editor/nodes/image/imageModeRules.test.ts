import { describe, expect, it } from 'vitest';
import { builtInModels } from '../../../generation/catalogs/modelCatalog';
import type { GraphEdge } from '../../../base/graphTypes';
import { detectImageMode, IMAGE_MODES, modelChangePatch, nextImageMode, supportedModesOf, type ImageMode, type ModeState } from './imageModeRules';

const model = (id: string) => builtInModels().find((m) => m.id === id)!;
const all = [...IMAGE_MODES];
const noReference = supportedModesOf(model('midjourney-v6'));
const link = (source: string, targetHandle: string): GraphEdge => ({ id: `${source}-${targetHandle}`, source, target: 'n', targetHandle });

describe('image mode rules', () => {
  const cases: Array<{ name: string; state: ModeState; links: GraphEdge[]; supported: ImageMode[]; expected: ModeState }> = [
    { name: 'no link gives text to image', state: { mode: 'image_to_image', source: 'auto' }, links: [], supported: all, expected: { mode: 'text_to_image', source: 'auto' } },
    { name: 'a fresh node with no link stays manual', state: { mode: 'text_to_image', source: 'manual' }, links: [], supported: all, expected: { mode: 'text_to_image', source: 'manual' } },
    { name: 'an image link gives image to image', state: { mode: 'text_to_image', source: 'manual' }, links: [link('i', 'image')], supported: all, expected: { mode: 'image_to_image', source: 'auto' } },
    { name: 'an "image-input" link counts as image', state: { mode: 'text_to_image', source: 'manual' }, links: [link('i', 'image-input')], supported: all, expected: { mode: 'image_to_image', source: 'auto' } },
    { name: 'image and prompt links give reference', state: { mode: 'text_to_image', source: 'auto' }, links: [link('i', 'image'), link('p', 'prompt')], supported: all, expected: { mode: 'reference', source: 'auto' } },
    { name: 'midjourney-v6 keeps its mode under image and prompt links', state: { mode: 'text_to_image', source: 'manual' }, links: [link('i', 'image'), link('p', 'prompt-input')], supported: noReference, expected: { mode: 'text_to_image', source: 'manual' } },
    { name: 'a manual choice with no links snaps back', state: { mode: 'image_to_image', source: 'manual' }, links: [], supported: all, expected: { mode: 'text_to_image', source: 'auto' } },
    { name: 'a manual choice equal to the detected mode stays manual', state: { mode: 'image_to_image', source: 'manual' }, links: [link('i', 'image')], supported: all, expected: { mode: 'image_to_image', source: 'manual' } },
    { name: 'an unsupported stored mode falls back to the first supported', state: { mode: 'reference', source: 'manual' }, links: [link('i', 'image'), link('p', 'prompt')], supported: noReference, expected: { mode: 'text_to_image', source: 'manual' } },
    { name: 'a mode the node does not know counts as supported', state: { mode: 'inpaint', source: 'manual' }, links: [link('i', 'image'), link('p', 'prompt')], supported: noReference, expected: { mode: 'inpaint', source: 'manual' } },
    { name: 'a model with no modes falls back to text to image', state: { mode: 'reference', source: 'manual' }, links: [], supported: [], expected: { mode: 'text_to_image', source: 'manual' } },
  ];

  it.each(cases)('$name', ({ state, links, supported, expected }) => {
    expect(nextImageMode(state, detectImageMode('n', links), supported)).toEqual(expected);
  });

  it('a model change while manual stores the model and its first supported mode in one update', () => {
    const patch = modelChangePatch({ id: 'midjourney-v6', provider: 'midjourney', info: model('midjourney-v6') }, { mode: 'reference', source: 'manual' });
    expect(patch).toEqual({ modelId: 'midjourney-v6', modelProvider: 'midjourney', generationMode: 'text_to_image' });
  });

  it('a model change keeps a supported mode, and an automatic mode is left to the rules', () => {
    const info = model('midjourney-v6');
    expect(modelChangePatch({ id: info.id, provider: 'midjourney', info }, { mode: 'image_to_image', source: 'manual' })).toEqual({ modelId: info.id, modelProvider: 'midjourney' });
    expect(modelChangePatch({ id: info.id, provider: 'midjourney', info }, { mode: 'reference', source: 'auto' })).toEqual({ modelId: info.id, modelProvider: 'midjourney' });
  });

  it('derives modes from capabilities, and offers all three for an unknown model', () => {
    const base = { ...model('midjourney-v6'), supportedModes: undefined };
    expect(supportedModesOf({ ...base, capabilities: ['text-to-image', 'reference'] })).toEqual(['text_to_image', 'reference']);
    expect(supportedModesOf(null)).toEqual(all);
  });
});
