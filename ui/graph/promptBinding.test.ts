import { describe, expect, it, vi } from 'vitest';
import { getDownstreamNodes, hasOutgoingEdges, validateNodeBinding } from './promptBinding';
import type { GraphEdge, GraphNode } from '../base/graphTypes';

const target: GraphNode = { id: 'gen', type: 'imageGen', position: { x: 0, y: 0 }, data: { type: 'imageGen' } };
const prompt = (id: string, prompt: string): GraphNode => ({ id, type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt', prompt } });
const link = (id: string, source: string, handle = 'prompt'): GraphEdge => ({ id, source, target: 'gen', targetHandle: handle });
const image = (label?: string): GraphNode => ({ id: 'img', type: 'imageInput', position: { x: 0, y: 0 }, data: { type: 'imageInput', ...(label ? { label } : {}) } });
const textNode = (data: Record<string, unknown>): GraphNode => ({ id: 'txt', type: 'textInput', position: { x: 0, y: 0 }, data: { type: 'textInput', ...data } });

describe('validateNodeBinding', () => {
  it.each<[string, GraphNode[], GraphEdge[], { valid: boolean; id: string | null; content: string; errors: string[] }]>([
    ['no links', [target], [], { valid: false, id: null, content: '', errors: ['missing_prompt'] }],
    ['a prompt into any handle', [target, prompt('p', ' a cat ')], [link('1', 'p', 'image')], { valid: true, id: 'p', content: ' a cat ', errors: [] }],
    ['a blank prompt', [target, prompt('p', '   ')], [link('1', 'p')], { valid: false, id: null, content: '', errors: ['empty_prompt'] }],
    ['blank then non-blank', [target, prompt('p1', ''), prompt('p2', 'dog')], [link('1', 'p1'), link('2', 'p2')], { valid: true, id: 'p2', content: 'dog', errors: ['empty_prompt'] }],
    ['two sources, the later link wins', [target, prompt('p1', 'one'), prompt('p2', 'two')], [link('1', 'p2'), link('2', 'p1')], { valid: true, id: 'p1', content: 'one', errors: [] }],
    ['an image input labelled 图片输入', [target, image('图片输入')], [link('1', 'img', 'image')], { valid: false, id: null, content: '', errors: ['empty_prompt'] }],
    ['an image input without a label', [target, image()], [link('1', 'img', 'image')], { valid: false, id: null, content: '', errors: ['invalid_connection'] }],
    ['a link to a missing node', [target], [link('1', 'ghost')], { valid: false, id: null, content: '', errors: ['invalid_connection'] }],
    ['a text node without a prompt label', [target, textNode({ text: 'hi' })], [link('1', 'txt')], { valid: false, id: null, content: '', errors: ['invalid_connection'] }],
    ['a text node labelled Text input', [target, textNode({ text: 'hi', label: 'Text input' })], [link('1', 'txt')], { valid: true, id: 'txt', content: 'hi', errors: [] }],
    ['a node whose data.type is PROMPT', [target, { ...image(), data: { type: 'PROMPT', content: 42 } }], [link('1', 'img')], { valid: true, id: 'img', content: '42', errors: [] }],
    ['the first non-empty field wins', [target, { ...prompt('p', ''), data: { type: 'prompt', prompt: '', text: '', value: 'v', content: 'c' } }], [link('1', 'p')], { valid: true, id: 'p', content: 'c', errors: [] }],
  ])('%s', (_name, nodes, edges, expected) => {
    const result = validateNodeBinding('gen', nodes, edges);
    expect({
      valid: result.hasValidBinding,
      id: result.boundPromptNodeId,
      content: result.boundPromptContent,
      errors: result.bindingErrors.map((error) => error.type),
    }).toEqual(expected);
  });

  it('gives the error texts and treats missing lists as empty', () => {
    expect(validateNodeBinding('gen', undefined, undefined).bindingErrors).toEqual([
      { type: 'missing_prompt', message: '未连接提示词节点', suggestion: '请从提示词节点拖拽连接到本节点的左侧输入端口' },
    ]);
  });

  it('does not print its step lines', () => {
    const spies = (['log', 'info', 'debug'] as const).map((name) => vi.spyOn(console, name).mockImplementation(() => undefined));
    validateNodeBinding('gen', [target, prompt('p', 'x')], [link('1', 'p'), link('2', 'ghost')]);
    for (const spy of spies) expect(spy).not.toHaveBeenCalled();
  });
});

describe('graph queries', () => {
  const nodes = [target, prompt('p', 'x')];
  const edges: GraphEdge[] = [
    { id: '1', source: 'p', target: 'gen' },
    { id: '2', source: 'p', target: 'gen' },
    { id: '3', source: 'p', target: 'ghost' },
  ];
  it('getDownstreamNodes lists a target once per link and skips missing ones', () => {
    expect(getDownstreamNodes('p', nodes, edges).map((n) => n.id)).toEqual(['gen', 'gen']);
    expect(getDownstreamNodes('p')).toEqual([]);
  });
  it('hasOutgoingEdges', () => {
    expect(hasOutgoingEdges('p', edges)).toBe(true);
    expect(hasOutgoingEdges('gen', edges)).toBe(false);
    expect(hasOutgoingEdges('p')).toBe(false);
  });
});
