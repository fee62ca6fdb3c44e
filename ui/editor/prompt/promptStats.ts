// The prompt node's live statistics: words, characters and a quick score.
import { splitWords, scoreColor } from './promptAnalyzer';

export const STAT_KEYWORDS = [
  'beautiful', 'stunning', 'amazing', 'incredible', 'masterpiece', 'high quality', 'detailed', 'sharp', 'clear',
  'vibrant', 'realistic', 'anime', 'cartoon', 'painting', 'digital art', '4k', '8k', 'hd', 'ultra hd', 'photography',
] as const;

export interface PromptStats {
  words: number;
  characters: number;
  keywords: string[];
  score: number;
  color: string;
}

export function promptStats(text: string): PromptStats {
  const value = text ?? '';
  const lower = value.toLowerCase();
  const keywords = STAT_KEYWORDS.filter((keyword) => lower.includes(keyword));
  let score = 0;
  if (value.length > 50) score += 20;
  if (value.length > 100) score += 20;
  if (value.length > 200) score += 20;
  if (keywords.length > 0) score += 20;
  if (keywords.length > 3) score += 20;
  score = Math.min(100, score);
  return { words: splitWords(value).length, characters: value.length, keywords, score, color: scoreColor(score) };
}
