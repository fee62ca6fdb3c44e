import { describe, expect, it } from 'vitest';
import { analyzePrompt, containsWholeWord, scoreColor, SUGGEST_DETAIL, SUGGEST_STYLE, SUGGEST_TIME } from './promptAnalyzer';

const PRODUCT = 'a product photography of a watch, golden hour lighting, cinematic, ultra detailed';

describe('analyzePrompt', () => {
  it.each([
    { prompt: 'a nice cat', score: 45, vague: ['nice'], tooShort: true, themes: ['animal'] },
    { prompt: 'very very good thing', score: 35, vague: ['good', 'thing', 'very'], tooShort: false, themes: [] },
    { prompt: PRODUCT, score: 80, vague: [], tooShort: false, themes: ['product'] },
    { prompt: 'something in the garden', score: 45, vague: ['something'], tooShort: false, themes: ['nature'] },
    { prompt: 'futuristic city skyline', score: 55, vague: [], tooShort: false, themes: ['nature'] },
    { prompt: 'a pet dragon in space', score: 50, vague: [], tooShort: false, themes: ['animal', 'fantasy', 'sci-fi'] },
    { prompt: '', score: 50, vague: [], tooShort: true, themes: [] },
  ])('$prompt', ({ prompt, score, vague, tooShort, themes }) => {
    const analysis = analyzePrompt(prompt);
    expect(analysis.qualityScore).toBe(score);
    expect(analysis.issues.filter((i) => i.type === 'vague').map((i) => i.description)).toEqual(
      vague.map((word) => `使用了模糊表述: "${word}"`),
    );
    expect(analysis.issues.some((i) => i.type === 'missing')).toBe(tooShort);
    expect(analysis.detectedCategories).toEqual(themes);
  });

  it('reports a nice cat in full', () => {
    const analysis = analyzePrompt('a nice cat');
    expect(analysis).toMatchObject({ originalLength: 10, wordCount: 3 });
    expect(analysis.issues).toEqual([
      { type: 'vague', severity: 'medium', description: '使用了模糊表述: "nice"', suggestion: '替换为更具体的描述性词汇' },
      { type: 'missing', severity: 'high', description: '提示词太短，信息不足', suggestion: '添加更多描述性细节' },
    ]);
    expect(analysis.missingElements).toEqual(['时间/光照', '艺术风格', '主体描述']);
    expect(analysis.suggestions).toEqual([SUGGEST_TIME, SUGGEST_STYLE, SUGGEST_DETAIL]);
  });

  it('finds the elements of a product prompt', () => {
    const analysis = analyzePrompt(PRODUCT);
    expect(analysis).toMatchObject({ hasTimeElement: true, hasStyleElement: true, hasEntityElement: true, hasMotionElement: false });
    expect(analysis.missingElements).toEqual([]);
    expect(analysis.suggestions).toEqual([]);
  });

  it('matches Chinese phrases and ignores case', () => {
    const analysis = analyzePrompt('黄昏时分 的 城市，慢动作，电影质感，产品摄影 SHOT IN GOLDEN HOUR');
    expect(analysis).toMatchObject({ hasTimeElement: true, hasStyleElement: true, hasEntityElement: true, hasMotionElement: true });
  });

  it('leaves out the subject for an empty prompt and trims what it measures', () => {
    const analysis = analyzePrompt('   ');
    expect(analysis.originalLength).toBe(0);
    expect(analysis.wordCount).toBe(0);
    expect(analysis.missingElements).toEqual(['时间/光照', '艺术风格']);
  });

  it('adds length points at 50, 100 and 200 characters and clamps to 0..100', () => {
    expect(analyzePrompt('x'.repeat(49)).qualityScore).toBe(50);
    expect(analyzePrompt('x'.repeat(50)).qualityScore).toBe(60);
    expect(analyzePrompt('x'.repeat(100)).qualityScore).toBe(70);
    expect(analyzePrompt('x'.repeat(200)).qualityScore).toBe(80);
    const allVague = 'nice good pretty great awesome cool thing stuff like very really super quite fairly many much some';
    expect(analyzePrompt(allVague).qualityScore).toBe(0);
  });
});

describe('containsWholeWord', () => {
  it.each([
    ['something', 'thing', false],
    ['a thing.', 'thing', true],
    ['THING', 'thing', true],
    ['things', 'thing', false],
    ['kind of blue', 'kind of', true],
    ['thing_x', 'thing', false],
    ['猫thing', 'thing', true],
  ])('%s contains %s: %s', (text, word, expected) => {
    expect(containsWholeWord(text, word)).toBe(expected);
  });
});

describe('scoreColor', () => {
  it.each([
    [0, '#EF4444'],
    [39, '#EF4444'],
    [40, '#F59E0B'],
    [69, '#F59E0B'],
    [70, '#10B981'],
  ])('%i is %s', (score, color) => expect(scoreColor(score)).toBe(color));
});
