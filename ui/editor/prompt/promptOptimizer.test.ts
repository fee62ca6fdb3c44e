import { describe, expect, it } from 'vitest';
import { DEFAULT_OPTIMIZATION_OPTIONS, dialogRunOptions, optimizePrompt, type OptimizationOptions } from './promptOptimizer';
import { SHOT_TYPES } from './promptVocabulary';

const shot = (value: string) => SHOT_TYPES.find((entry) => entry.value === value)!.phrase!;
const QUALITY = 'ultra detailed, hyper detailed, highly detailed';
const TECH = 'softbox lighting, three-point lighting, depth of field, ray tracing';

describe('optimizePrompt', () => {
  it.each<{ name: string; prompt: string; options: Partial<OptimizationOptions>; optimized: string; changes: string[] }>([
    {
      name: 'a detected theme adds no category keywords',
      prompt: 'futuristic city skyline',
      options: { category: '3d-render' },
      optimized: ['futuristic city skyline', QUALITY, shot('medium-shot')].join(', '),
      changes: ['添加了质量增强关键词'],
    },
    {
      name: 'advanced level repeats softbox lighting',
      prompt: 'a wooden chair',
      options: { optimizationLevel: 'advanced', category: 'product-render', shotType: 'close-up' },
      optimized: ['a wooden chair', 'professional product photography, studio lighting, softbox lighting', QUALITY, TECH, shot('close-up')].join(', '),
      changes: ['添加了质量增强关键词', '添加了专业技术术语'],
    },
    {
      name: 'basic without the original gives the category keywords alone',
      prompt: 'a wooden chair',
      options: { optimizationLevel: 'basic', preserveOriginal: false, shotType: 'auto' },
      optimized: 'professional product photography, studio lighting, softbox lighting',
      changes: [],
    },
    {
      name: 'defaults',
      prompt: '  a wooden chair  ',
      options: {},
      optimized: ['a wooden chair', 'professional product photography, studio lighting, softbox lighting', QUALITY, shot('medium-shot')].join(', '),
      changes: ['添加了质量增强关键词'],
    },
    {
      name: 'only missing quality keywords and terms are added',
      prompt: 'a chair, Ultra Detailed, depth of field',
      options: { optimizationLevel: 'advanced', shotType: 'auto' },
      optimized: [
        'a chair, Ultra Detailed, depth of field',
        'professional product photography, studio lighting, softbox lighting',
        'hyper detailed, highly detailed',
        'softbox lighting, three-point lighting, ray tracing',
      ].join(', '),
      changes: ['添加了质量增强关键词', '添加了专业技术术语'],
    },
    {
      name: 'a shot phrase already present is not repeated; switched-off options add nothing',
      prompt: `chair, ${shot('close-up')}`,
      options: { shotType: 'close-up', includeQualityKeywords: false, includeTechnicalTerms: false, optimizationLevel: 'advanced', category: 'model-animation' },
      optimized: `chair, ${shot('close-up')}, 3D model animation, rigged character animation, smooth motion capture`,
      changes: [],
    },
  ])('$name', ({ prompt, options, optimized, changes }) => {
    const result = optimizePrompt(prompt, options);
    expect(result.optimized).toBe(optimized);
    expect(result.suggestions.map((change) => change.explanation)).toEqual(changes);
    for (const change of result.suggestions) expect(change.original).toBe('');
  });

  it('records the added text and category of each change', () => {
    const { suggestions, analysis } = optimizePrompt('a wooden chair', { optimizationLevel: 'advanced' });
    expect(suggestions).toEqual([
      { category: 'keywords', original: '', optimized: QUALITY, explanation: '添加了质量增强关键词' },
      { category: 'context', original: '', optimized: TECH, explanation: '添加了专业技术术语' },
    ]);
    expect(analysis.wordCount).toBe(3);
  });

  it('treats undefined options as missing', () => {
    expect(optimizePrompt('a chair', { category: undefined }).optimized).toBe(optimizePrompt('a chair').optimized);
  });
});

describe('dialogRunOptions', () => {
  const recommended: OptimizationOptions = { ...DEFAULT_OPTIMIZATION_OPTIONS, category: '3d-render', shotType: 'wide-shot', preserveOriginal: false };
  it.each<{ name: string; settings: OptimizationOptions; shotType: string; preserveOriginal: boolean }>([
    { name: 'recommended settings force medium shot and the original', settings: recommended, shotType: 'medium-shot', preserveOriginal: true },
    { name: 'advanced level keeps the chosen ones', settings: { ...recommended, optimizationLevel: 'advanced' }, shotType: 'wide-shot', preserveOriginal: false },
    { name: 'another category keeps the chosen ones', settings: { ...recommended, category: 'product-render' }, shotType: 'wide-shot', preserveOriginal: false },
    { name: 'quality keywords off keeps the chosen ones', settings: { ...recommended, includeQualityKeywords: false }, shotType: 'wide-shot', preserveOriginal: false },
    { name: 'technical terms off keeps the chosen ones', settings: { ...recommended, includeTechnicalTerms: false }, shotType: 'wide-shot', preserveOriginal: false },
  ])('$name', ({ settings, shotType, preserveOriginal }) => {
    expect(dialogRunOptions(settings)).toMatchObject({ shotType, preserveOriginal, category: settings.category });
  });
});
