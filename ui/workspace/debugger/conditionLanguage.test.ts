import { describe, expect, it } from 'vitest';
import { ConditionError, MAX_CONDITION_DEPTH, MAX_CONDITION_LENGTH, conditionHolds, isTruthy } from './conditionLanguage';

const context = {
  prompt: 'x'.repeat(150),
  count: 3,
  zero: 0,
  empty: '',
  flag: true,
  nothing: null,
  undef: undefined,
  list: [1, 2, 3],
  record: { inner: { deep: 'yes' }, size: 2 },
  upper: 'B',
  lower: 'a',
  name: 'it\'s',
};

describe('condition language', () => {
  it.each([
    ['prompt.length > 100', true],
    ['prompt.length > 200', false],
    ['1 == "1"', false],
    ['1 === 1', true],
    ['1 != "1"', true],
    ['"B" < "a"', true],
    ['upper < lower', true],
    ['"a" < 1', false],
    ['null == nothing', true],
    ['undef == null', true],
    ['undef === nothing', true],
    ['record.missing == null', true],
    ['record.inner.deep == "yes"', true],
    ['record.size >= 2 && count <= 3', true],
    ['list.length == 3', true],
    ['list.foo', false],
    ['prompt.foo', false],
    ['count.length', false],
    ['!flag || count > 2', true],
    ['zero', false],
    ['empty', false],
    ['nothing', false],
    ['!zero', true],
    ['-count < -2', true],
    ['-(count) == -3', true],
    ['(count > 1) == true', true],
    ['2.5 > 2', true],
    ["name == 'it\\'s'", true],
    ['"say \\"hi\\"" == \'say "hi"\'', true],
    ['count == 3 || missingField', true],
    ['count == 4 && missingField', false],
    ['   ', false],
  ])('%s → %s', (source, expected) => {
    expect(conditionHolds(source, context)).toBe(expected);
  });

  it('gives a truth value from || and &&', () => {
    expect(conditionHolds('(count || 0) == true', context)).toBe(true);
  });

  it.each([
    ['missingField', /missingField is not defined/],
    ['missingField.length > 1', /not defined/],
    ['record.missing.deep', /Cannot read "deep" of undefined/],
    ['nothing.x', /Cannot read "x" of null/],
    ['-prompt', /needs a number/],
    ['count >', /Unexpected end/],
    ['(count', /Expected "\)"/],
    ['"open', /Unterminated/],
    ['count = 3', /Unexpected character "="/],
    ['count @ 3', /Unexpected character "@"/],
    ['record.', /Expected a name/],
    ['count 3', /Unexpected value/],
  ])('%s cannot be evaluated', (source, message) => {
    expect(() => conditionHolds(source, context)).toThrow(ConditionError);
    expect(() => conditionHolds(source, context)).toThrow(message);
  });

  it('runs nothing: calls, assignments and prototype reads reach nothing', () => {
    let called = false;
    const sneaky = {
      alert: () => {
        called = true;
      },
      x: {},
      get trap() {
        called = true;
        return 1;
      },
    };
    expect(() => conditionHolds('alert(1)', sneaky)).toThrow(ConditionError);
    expect(() => conditionHolds('x = 1', sneaky)).toThrow(ConditionError);
    expect(() => conditionHolds('constructor', sneaky)).toThrow(/not defined/);
    expect(() => conditionHolds('toString', sneaky)).toThrow(/not defined/);
    expect(conditionHolds('x.constructor', sneaky)).toBe(false);
    expect(conditionHolds('x.__proto__', sneaky)).toBe(false);
    expect(() => conditionHolds('x.constructor.constructor', sneaky)).toThrow(/of undefined/);
    expect(conditionHolds('trap', sneaky)).toBe(false);
    expect(called).toBe(false);
    expect(sneaky.x).toEqual({});
  });

  it('caps the length and the nesting depth', () => {
    const long = `count == ${'1'.repeat(MAX_CONDITION_LENGTH)}`;
    expect(() => conditionHolds(long, context)).toThrow(/longer than/);
    const deepParens = `${'('.repeat(MAX_CONDITION_DEPTH + 1)}1${')'.repeat(MAX_CONDITION_DEPTH + 1)}`;
    expect(() => conditionHolds(deepParens, context)).toThrow(/nested too deeply/);
    expect(() => conditionHolds(`${'!'.repeat(MAX_CONDITION_DEPTH + 1)}flag`, context)).toThrow(/nested too deeply/);
    expect(conditionHolds(`${'('.repeat(MAX_CONDITION_DEPTH - 1)}1${')'.repeat(MAX_CONDITION_DEPTH - 1)}`, context)).toBe(true);
  });

  it.each([
    [false, false], [null, false], [undefined, false], [0, false], [Number.NaN, false], ['', false],
    ['0', true], [[], true], [{}, true], [-1, true],
  ])('truth of %s is %s', (value, expected) => {
    expect(isTruthy(value)).toBe(expected);
  });
});
