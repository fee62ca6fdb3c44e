import { describe, expect, it } from 'vitest';
import { promptStats } from './promptStats';

describe('promptStats', () => {
  it.each([
    { name: 'empty', text: '', words: 0, characters: 0, score: 0, color: '#EF4444' },
    { name: '50 characters', text: 'x'.repeat(50), words: 1, characters: 50, score: 0, color: '#EF4444' },
    { name: '51 characters', text: 'x'.repeat(51), words: 1, characters: 51, score: 20, color: '#EF4444' },
    { name: 'over 100', text: 'x'.repeat(101), words: 1, characters: 101, score: 40, color: '#F59E0B' },
    { name: 'over 200 with five keywords', text: `${'x '.repeat(101)}sharp clear vibrant anime 8k`, words: 106, characters: 230, score: 100, color: '#10B981' },
    { name: 'untrimmed characters', text: '  a  cat ', words: 2, characters: 9, score: 0, color: '#EF4444' },
  ])('$name', ({ text, words, characters, score, color }) => {
    expect(promptStats(text)).toMatchObject({ words, characters, score, color });
  });

  it('counts "ultra hd" as two keywords and matches inside words', () => {
    expect(promptStats('Ultra HD').keywords).toEqual(['hd', 'ultra hd']);
    expect(promptStats('shdw').keywords).toEqual(['hd']);
  });

  it('gives 20 for one to three keywords and 40 for four', () => {
    expect(promptStats('sharp clear vibrant').score).toBe(20);
    expect(promptStats('sharp clear vibrant anime').score).toBe(40);
  });
});
