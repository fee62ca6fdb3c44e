// Rebuilds a prompt as a comma-separated list: the given text, render-category
// keywords, quality keywords, technical terms and a camera shot phrase. Pure.
import { analyzePrompt, type PromptAnalysis } from './promptAnalyzer';
import {
  QUALITY_KEYWORDS_ADDED,
  RENDER_CATEGORIES,
  SHOT_TYPES,
  TECHNICAL_TERMS,
  type OptimizationLevel,
  type RenderCategory,
  type ShotType,
} from './promptVocabulary';

export interface OptimizationOptions {
  category: RenderCategory;
  shotType: ShotType;
  optimizationLevel: OptimizationLevel;
  includeQualityKeywords: boolean;
  includeTechnicalTerms: boolean;
  preserveOriginal: boolean;
}

export type SuggestionCategory = 'keywords' | 'context' | 'structure' | string;

export interface OptimizationSuggestion {
  category: SuggestionCategory;
  original: string;
  optimized: string;
  explanation: string;
}

export interface OptimizationResult {
  optimized: string;
  suggestions: OptimizationSuggestion[];
  analysis: PromptAnalysis;
}

export const DEFAULT_OPTIMIZATION_OPTIONS: OptimizationOptions = {
  category: 'product-render',
  shotType: 'medium-shot',
  optimizationLevel: 'standard',
  includeQualityKeywords: true,
  includeTechnicalTerms: true,
  preserveOriginal: true,
};

/**
 * Keyword lists looked up by name: a render category's, or a detected theme's.
 * Themes have none of their own, so a detected theme adds nothing.
 */
const keywordLists: ReadonlyMap<string, readonly string[]> = new Map(
  RENDER_CATEGORIES.map((category) => [category.value, category.keywords]),
);

export function optimizePrompt(prompt: string, options: Partial<OptimizationOptions> = {}): OptimizationResult {
  const settings: OptimizationOptions = { ...DEFAULT_OPTIMIZATION_OPTIONS };
  for (const [key, value] of Object.entries(options)) {
    if (value !== undefined) (settings as unknown as Record<string, unknown>)[key] = value;
  }
  const analysis = analyzePrompt(prompt);
  const given = (prompt ?? '').trim();
  const lowerGiven = given.toLowerCase();
  const parts: string[] = [];
  const changes: OptimizationSuggestion[] = [];

  if (settings.preserveOriginal && given) parts.push(given);

  if (analysis.detectedCategories.length === 0) {
    const keywords = keywordLists.get(settings.category);
    if (keywords) parts.push(keywords.join(', '));
  } else {
    const themeKeywords = keywordLists.get(analysis.detectedCategories[0]);
    if (themeKeywords) {
      const joined = themeKeywords.slice(0, 3).join(', ');
      parts.push(joined);
      changes.push({ category: 'keywords', original: '', optimized: joined, explanation: '根据检测到的主题添加了相关关键词' });
    }
  }

  if (settings.includeQualityKeywords && settings.optimizationLevel !== 'basic') {
    const missing = QUALITY_KEYWORDS_ADDED.filter((phrase) => !lowerGiven.includes(phrase));
    if (missing.length > 0) {
      const joined = missing.join(', ');
      parts.push(joined);
      changes.push({ category: 'keywords', original: '', optimized: joined, explanation: '添加了质量增强关键词' });
    }
  }

  if (settings.includeTechnicalTerms && settings.optimizationLevel === 'advanced') {
    const missing = TECHNICAL_TERMS.filter((term) => !lowerGiven.includes(term));
    if (missing.length > 0) {
      const joined = missing.join(', ');
      parts.push(joined);
      changes.push({ category: 'context', original: '', optimized: joined, explanation: '添加了专业技术术语' });
    }
  }

  const shot = SHOT_TYPES.find((entry) => entry.value === settings.shotType)?.phrase;
  if (shot && !lowerGiven.includes(shot.toLowerCase())) parts.push(shot);

  return { optimized: parts.join(', '), suggestions: changes, analysis };
}

/**
 * The options the optimiser dialog runs with: its recommended settings always
 * use the medium shot and keep the given text, whatever the other two say.
 */
export function dialogRunOptions(settings: OptimizationOptions): OptimizationOptions {
  const recommended =
    settings.optimizationLevel === 'standard' &&
    settings.category === '3d-render' &&
    settings.includeQualityKeywords &&
    settings.includeTechnicalTerms;
  if (!recommended) return { ...settings };
  return { ...settings, category: '3d-render', shotType: 'medium-shot', preserveOriginal: true };
}
