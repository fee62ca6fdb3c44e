// The breakpoint condition language: a small expression reader and evaluator
// written by hand, so a condition can only read the context record. Nothing
// here calls a function, assigns, or looks past an object's own data fields.

export const MAX_CONDITION_LENGTH = 1000;
export const MAX_CONDITION_DEPTH = 32;

export class ConditionError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ConditionError';
  }
}

type Operator = '||' | '&&' | '==' | '!=' | '===' | '!==' | '<' | '<=' | '>' | '>=' | '!' | '-' | '(' | ')' | '.';

type Token =
  | { kind: 'name'; text: string; at: number }
  | { kind: 'number'; value: number; at: number }
  | { kind: 'text'; value: string; at: number }
  | { kind: 'op'; op: Operator; at: number }
  | { kind: 'end'; at: number };

export type Expression =
  | { kind: 'literal'; value: unknown }
  | { kind: 'name'; name: string }
  | { kind: 'member'; object: Expression; name: string }
  | { kind: 'not'; operand: Expression }
  | { kind: 'negate'; operand: Expression }
  | { kind: 'binary'; op: BinaryOperator; left: Expression; right: Expression };

type BinaryOperator = '||' | '&&' | '==' | '!=' | '<' | '<=' | '>' | '>=';

// Longest first, so "===" is not read as "==" followed by "=".
const OPERATORS: readonly Operator[] = ['===', '!==', '||', '&&', '==', '!=', '<=', '>=', '<', '>', '!', '-', '(', ')', '.'];

const isNameStart = (ch: string) => /[A-Za-z_$]/.test(ch);
const isNamePart = (ch: string) => /[A-Za-z0-9_$]/.test(ch);
const isDigit = (ch: string) => ch >= '0' && ch <= '9';

function tokenize(source: string): Token[] {
  const tokens: Token[] = [];
  let i = 0;
  while (i < source.length) {
    const ch = source[i];
    if (/\s/.test(ch)) {
      i += 1;
      continue;
    }
    const at = i;
    if (isNameStart(ch)) {
      while (i < source.length && isNamePart(source[i])) i += 1;
      tokens.push({ kind: 'name', text: source.slice(at, i), at });
      continue;
    }
    if (isDigit(ch)) {
      while (i < source.length && isDigit(source[i])) i += 1;
      if (source[i] === '.' && isDigit(source[i + 1] ?? '')) {
        i += 1;
        while (i < source.length && isDigit(source[i])) i += 1;
      }
      tokens.push({ kind: 'number', value: Number(source.slice(at, i)), at });
      continue;
    }
    if (ch === '"' || ch === "'") {
      let value = '';
      i += 1;
      for (;;) {
        if (i >= source.length) throw new ConditionError(`Unterminated text starting at ${at}`);
        const next = source[i];
        if (next === ch) break;
        if (next === '\\') {
          if (i + 1 >= source.length) throw new ConditionError(`Unterminated text starting at ${at}`);
          value += source[i + 1];
          i += 2;
          continue;
        }
        value += next;
        i += 1;
      }
      i += 1;
      tokens.push({ kind: 'text', value, at });
      continue;
    }
    const op = OPERATORS.find((candidate) => source.startsWith(candidate, i));
    if (!op) throw new ConditionError(`Unexpected character "${ch}" at ${at}`);
    tokens.push({ kind: 'op', op, at });
    i += op.length;
  }
  tokens.push({ kind: 'end', at: source.length });
  return tokens;
}

class Parser {
  private position = 0;
  private depth = 0;

  constructor(private readonly tokens: Token[]) {}

  parse(): Expression {
    const expression = this.parseOr();
    const rest = this.peek();
    if (rest.kind !== 'end') throw new ConditionError(`Unexpected ${describe(rest)} at ${rest.at}`);
    return expression;
  }

  private peek(): Token {
    return this.tokens[this.position];
  }

  private takeOp(...ops: Operator[]): Operator | null {
    const token = this.peek();
    if (token.kind === 'op' && ops.includes(token.op)) {
      this.position += 1;
      return token.op;
    }
    return null;
  }

  private nested<T>(read: () => T): T {
    this.depth += 1;
    if (this.depth > MAX_CONDITION_DEPTH) throw new ConditionError('Condition is nested too deeply');
    try {
      return read();
    } finally {
      this.depth -= 1;
    }
  }

  private parseOr(): Expression {
    let left = this.parseAnd();
    while (this.takeOp('||')) left = { kind: 'binary', op: '||', left, right: this.parseAnd() };
    return left;
  }

  private parseAnd(): Expression {
    let left = this.parseEquality();
    while (this.takeOp('&&')) left = { kind: 'binary', op: '&&', left, right: this.parseEquality() };
    return left;
  }

  private parseEquality(): Expression {
    let left = this.parseComparison();
    for (;;) {
      const op = this.takeOp('==', '!=', '===', '!==');
      if (!op) return left;
      const same: BinaryOperator = op === '==' || op === '===' ? '==' : '!=';
      left = { kind: 'binary', op: same, left, right: this.parseComparison() };
    }
  }

  private parseComparison(): Expression {
    let left = this.parseUnary();
    for (;;) {
      const op = this.takeOp('<', '<=', '>', '>=');
      if (!op) return left;
      left = { kind: 'binary', op: op as BinaryOperator, left, right: this.parseUnary() };
    }
  }

  private parseUnary(): Expression {
    if (this.takeOp('!')) return this.nested(() => ({ kind: 'not', operand: this.parseUnary() }));
    if (this.takeOp('-')) return this.nested(() => ({ kind: 'negate', operand: this.parseUnary() }));
    return this.parseMember();
  }

  private parseMember(): Expression {
    let expression = this.parsePrimary();
    while (this.takeOp('.')) {
      const token = this.peek();
      if (token.kind !== 'name') throw new ConditionError(`Expected a name after "." at ${token.at}`);
      this.position += 1;
      expression = { kind: 'member', object: expression, name: token.text };
    }
    return expression;
  }

  private parsePrimary(): Expression {
    const token = this.peek();
    if (token.kind === 'op' && token.op === '(') {
      this.position += 1;
      const inner = this.nested(() => this.parseOr());
      if (!this.takeOp(')')) {
        const found = this.peek();
        throw new ConditionError(`Expected ")" at ${found.at}, found ${describe(found)}`);
      }
      return inner;
    }
    this.position += 1;
    switch (token.kind) {
      case 'number':
        return { kind: 'literal', value: token.value };
      case 'text':
        return { kind: 'literal', value: token.value };
      case 'name':
        if (token.text === 'true') return { kind: 'literal', value: true };
        if (token.text === 'false') return { kind: 'literal', value: false };
        if (token.text === 'null') return { kind: 'literal', value: null };
        return { kind: 'name', name: token.text };
      default:
        throw new ConditionError(`Unexpected ${describe(token)} at ${token.at}`);
    }
  }
}

function describe(token: Token): string {
  switch (token.kind) {
    case 'end':
      return 'end of condition';
    case 'op':
      return `"${token.op}"`;
    case 'name':
      return `"${token.text}"`;
    default:
      return 'value';
  }
}

/** Reads a condition into an expression tree; throws a ConditionError when it is not one. */
export function parseCondition(source: string): Expression {
  if (source.length > MAX_CONDITION_LENGTH) throw new ConditionError(`Condition is longer than ${MAX_CONDITION_LENGTH} characters`);
  return new Parser(tokenize(source)).parse();
}

/** The language's truth rule: false, null, absent, 0, NaN and the empty text are false. */
export function isTruthy(value: unknown): boolean {
  if (value === undefined || value === null || value === false || value === '') return false;
  if (typeof value === 'number') return value !== 0 && !Number.isNaN(value);
  return true;
}

// Only an own data field is read: no prototype chain, no getter runs.
function ownField(holder: object, name: string): unknown {
  const descriptor = Object.getOwnPropertyDescriptor(holder, name);
  return descriptor && 'value' in descriptor ? descriptor.value : undefined;
}

function equal(left: unknown, right: unknown): boolean {
  if (left === undefined || left === null) return right === undefined || right === null;
  return typeof left === typeof right && left === right;
}

function compare(op: '<' | '<=' | '>' | '>=', left: unknown, right: unknown): boolean {
  const bothNumbers = typeof left === 'number' && typeof right === 'number';
  const bothTexts = typeof left === 'string' && typeof right === 'string';
  if (!bothNumbers && !bothTexts) return false;
  const a = left as number | string;
  const b = right as number | string;
  switch (op) {
    case '<':
      return a < b;
    case '<=':
      return a <= b;
    case '>':
      return a > b;
    default:
      return a >= b;
  }
}

function evaluate(expression: Expression, context: object): unknown {
  switch (expression.kind) {
    case 'literal':
      return expression.value;
    case 'name':
      if (!Object.prototype.hasOwnProperty.call(context, expression.name)) throw new ConditionError(`${expression.name} is not defined`);
      return ownField(context, expression.name);
    case 'member': {
      const holder = evaluate(expression.object, context);
      if (holder === undefined || holder === null) throw new ConditionError(`Cannot read "${expression.name}" of ${String(holder)}`);
      if (typeof holder === 'string') return expression.name === 'length' ? holder.length : undefined;
      if (typeof holder === 'object') return ownField(holder, expression.name);
      return undefined;
    }
    case 'not':
      return !isTruthy(evaluate(expression.operand, context));
    case 'negate': {
      const value = evaluate(expression.operand, context);
      if (typeof value !== 'number') throw new ConditionError('"-" needs a number');
      return -value;
    }
    case 'binary': {
      const { op, left, right } = expression;
      if (op === '||') return isTruthy(evaluate(left, context)) || isTruthy(evaluate(right, context));
      if (op === '&&') return isTruthy(evaluate(left, context)) && isTruthy(evaluate(right, context));
      const a = evaluate(left, context);
      const b = evaluate(right, context);
      if (op === '==') return equal(a, b);
      if (op === '!=') return !equal(a, b);
      return compare(op, a, b);
    }
  }
}

/**
 * Whether a non-empty condition holds against the context. A condition of
 * blanks only has no value and does not hold. Throws a ConditionError when the
 * condition cannot be read or evaluated.
 */
export function conditionHolds(source: string, context: Record<string, unknown>): boolean {
  if (source.length > MAX_CONDITION_LENGTH) throw new ConditionError(`Condition is longer than ${MAX_CONDITION_LENGTH} characters`);
  if (source.trim() === '') return false;
  const target: object = context !== null && typeof context === 'object' ? context : {};
  return isTruthy(evaluate(parseCondition(source), target));
}
