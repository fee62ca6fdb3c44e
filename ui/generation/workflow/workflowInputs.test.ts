import { describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { collectInputs, sanitizeParams } from './workflowInputs';

const node = (id: string, data: Record<string, unknown>): GraphNode => ({ id, type: String(data.type), position: { x: 0, y: 0 }, data });
const link = (source: string, targetHandle?: string): GraphEdge => ({ id: `${source}-t-${targetHandle}`, source, target: 't', targetHandle });

describe('collectInputs', () => {
  const nodes = [
    node('p1', { type: 'prompt', prompt: 'first', negativePrompt: 'blurry' }),
    node('p2', { type: 'prompt', prompt: 'second', negativePrompt: '' }),
    node('img', { type: 'imageInput', imageUrl: 'http://x/in.png' }),
    node('gen', { type: 'imageGen', imageUrl: 'http://x/old.png', task: { resultUrl: 'http://x/new.png' } }),
    node('empty', { type: 'imageGen' }),
    node('vid', { type: 'videoInput', imageUrl: 'http://x/v.mp4' }),
    node('t', { type: 'videoGen' }),
  ];

  it('takes prompts in link order, a later one overwriting only what it carries', () => {
    expect(collectInputs('t', nodes, [link('p1', 'prompt'), link('p2', 'prompt')])).toEqual({ prompt: 'second', negativePrompt: 'blurry' });
  });

  it.each<[string, GraphEdge[], Record<string, unknown>]>([
    ['start and end frames', [link('img', 'startImage'), link('gen', 'endImage')], { startImage: 'http://x/in.png', endImage: 'http://x/new.png' }],
    ['a single reference', [link('img', 'referenceImage')], { referenceImage: 'http://x/in.png' }],
    ['appended references', [link('img', 'referenceImages'), link('gen', 'referenceImages')], { referenceImages: ['http://x/in.png', 'http://x/new.png'] }],
    ['numbered references', [link('gen', 'referenceImage2'), link('img', 'referenceImage0')], { referenceImages: ['http://x/in.png', undefined, 'http://x/new.png'] }],
    ['a numbered handle that is no number', [link('img', 'referenceImage_x')], {}],
    ['the editor handle "image"', [link('img', 'image')], {}],
    ['a source without media', [link('empty', 'startImage')], {}],
    ['a video on its handle', [link('vid', 'video'), link('vid', 'other')], { video: 'http://x/v.mp4' }],
    ['a missing source', [link('gone', 'startImage')], {}],
  ])('%s', (_name, edges, expected) => {
    expect(collectInputs('t', nodes, edges)).toEqual(expected);
  });
});

describe('sanitizeParams', () => {
  it('cuts prompts in UTF-16 code units, even inside a surrogate pair', () => {
    const prompt = `${'a'.repeat(4999)}😀`; // 5,001 units; the cut falls between the pair's halves
    const cleaned = sanitizeParams({ prompt, negativePrompt: 'n'.repeat(2500) });
    expect(cleaned.prompt).toHaveLength(5000);
    expect(cleaned.prompt!.endsWith('\ud83d')).toBe(true);
    expect(cleaned.negativePrompt).toHaveLength(2000);
  });

  it('keeps only known fields of the right kind and drops holes from the reference list', () => {
    const sparse: unknown[] = [];
    sparse[2] = 'http://x/2.png';
    sparse[0] = 7;
    expect(
      sanitizeParams({ prompt: 3, startImage: 'http://x/s.png', endImage: null, video: 'v', referenceImages: sparse, model: 'x', __proto__: { polluted: 1 } }),
    ).toEqual({ startImage: 'http://x/s.png', video: 'v', referenceImages: ['http://x/2.png'] });
    expect(sanitizeParams(null)).toEqual({});
  });
});
