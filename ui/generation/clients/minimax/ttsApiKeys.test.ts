import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_TTS_KEYS_SLOT, defaultTtsApiKeys, resolveTtsApiKey, setDefaultTtsApiKey } from './ttsApiKeys';

const DEFAULT_KEY = 'installation-default-speech-key';

beforeEach(() => {
  localStorage.clear();
  setDefaultTtsApiKey('minimax', '');
});

describe('resolveTtsApiKey', () => {
  it.each([
    ['the user key wins', 'user-key', true, 'user-key'],
    ['no user key: the default', '', true, DEFAULT_KEY],
    ['no user key, no default: nothing', undefined, false, undefined],
  ])('%s', (_name, userKey, withDefault, expected) => {
    if (withDefault) setDefaultTtsApiKey('minimax', DEFAULT_KEY);
    expect(resolveTtsApiKey('minimax', userKey)).toBe(expected);
  });

  it('a default of another provider does not answer', () => {
    setDefaultTtsApiKey('other', DEFAULT_KEY);
    expect(resolveTtsApiKey('minimax', '')).toBeUndefined();
    setDefaultTtsApiKey('other', '');
  });
});

it('the defaults are kept sealed, never in clear in local storage', () => {
  setDefaultTtsApiKey('minimax', DEFAULT_KEY);
  expect(defaultTtsApiKeys()).toEqual({ minimax: DEFAULT_KEY });
  const everything = Object.keys(localStorage).map((name) => `${name}=${localStorage.getItem(name)}`).join('\n');
  expect(everything).not.toContain(DEFAULT_KEY);
  setDefaultTtsApiKey('minimax', '');
  expect(Object.keys(localStorage).some((name) => name.includes(DEFAULT_TTS_KEYS_SLOT))).toBe(false);
});
