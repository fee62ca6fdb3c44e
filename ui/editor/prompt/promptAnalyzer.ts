// Rule-based scoring of an image prompt: vague words, missing elements and
// subject themes, judged against the fixed vocabulary. Pure.
import { ENTITY, MOTION, QUALITY_PHRASES, STYLE, THEMES, TIME_LIGHTING, VAGUE_WORDS } from './promptVocabulary';

export type PromptIssueType = 'vague' | 'missing' | 'structure' | string;
export type PromptIssueSeverity = 'high' | 'medium' | 'low' | string;

export interface PromptIssue {
  type: PromptIssueType;
  severity: PromptIssueSeverity;
  description: string;
  suggestion: string;
}

export interface PromptAnalysis {
  originalLength: number;
  wordCount: number;
  qualityScore: number;
  issues: PromptIssue[];
  suggestions: string[];
  missingElements: string[];
  detectedCategories: string[];
  hasTimeElement: boolean;
  hasStyleElement: boolean;
  hasMotionElement: boolean;
  hasEntityElement: boolean;
}

export const SUGGEST_TIME = '建议添加时间/光照描述（如：golden hour, sunset, studio lighting）';
export const SUGGEST_STYLE = '建议添加艺术风格描述（如：photorealistic, cinematic, minimalist）';
export const SUGGEST_DETAIL = '建议增加更多细节描述';

export function splitWords(text: string): string[] {
  return text.trim().split(/\s+/).filter((piece) => piece.length > 0);
}

function containsAny(lowerText: string, table: Readonly<Record<string, readonly string[]>>): boolean {
  return Object.values(table).some((phrases) => phrases.some((phrase) => lowerText.includes(phrase.toLowerCase())));
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

const WORD_CHAR = 'A-Za-z0-9_';

/** True when `phrase` occurs in `text` bounded by non-word characters or the text's ends. */
export function containsWholeWord(text: string, phrase: string): boolean {
  return new RegExp(`(^|[^${WORD_CHAR}])${escapeRegExp(phrase)}([^${WORD_CHAR}]|$)`, 'i').test(text);
}

export function scoreColor(score: number): string {
  if (score < 40) return '#EF4444';
  if (score < 70) return '#F59E0B';
  return '#10B981';
}

export function analyzePrompt(prompt: string): PromptAnalysis {
  const text = (prompt ?? '').trim();
  const lower = text.toLowerCase();
  const wordCount = splitWords(text).length;

  const hasTimeElement = containsAny(lower, TIME_LIGHTING);
  const hasEntityElement = containsAny(lower, ENTITY);
  const hasMotionElement = containsAny(lower, MOTION);
  const hasStyleElement = containsAny(lower, STYLE);

  const detectedCategories = THEMES.filter((theme) => theme.words.some((word) => lower.includes(word))).map((theme) => theme.name);

  const issues: PromptIssue[] = [];
  for (const word of VAGUE_WORDS) {
    if (containsWholeWord(text, word)) {
      issues.push({ type: 'vague', severity: 'medium', description: `使用了模糊表述: "${word}"`, suggestion: '替换为更具体的描述性词汇' });
    }
  }
  const vagueCount = issues.length;
  if (text.length < 20) {
    issues.push({ type: 'missing', severity: 'high', description: '提示词太短，信息不足', suggestion: '添加更多描述性细节' });
  }

  const missingElements: string[] = [];
  if (!hasTimeElement) missingElements.push('时间/光照');
  if (!hasStyleElement) missingElements.push('艺术风格');
  if (!hasEntityElement && text.length > 0) missingElements.push('主体描述');

  const suggestions: string[] = [];
  if (!hasTimeElement) suggestions.push(SUGGEST_TIME);
  if (!hasStyleElement) suggestions.push(SUGGEST_STYLE);
  if (wordCount < 10) suggestions.push(SUGGEST_DETAIL);

  let score = 50;
  if (text.length >= 50) score += 10;
  if (text.length >= 100) score += 10;
  if (text.length >= 200) score += 10;
  for (const present of [hasTimeElement, hasEntityElement, hasMotionElement, hasStyleElement]) if (present) score += 5;
  if (QUALITY_PHRASES.some((phrase) => lower.includes(phrase))) score += 5;
  score -= 5 * vagueCount;
  const qualityScore = Math.max(0, Math.min(100, score));

  return {
    originalLength: text.length,
    wordCount,
    qualityScore,
    issues,
    suggestions,
    missingElements,
    detectedCategories,
    hasTimeElement,
    hasStyleElement,
    hasMotionElement,
    hasEntityElement,
  };
}
