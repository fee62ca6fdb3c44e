import { describe, expect, it } from 'vitest';
import { barPercent, formatDuration } from './formats';
import { reportFileName, reportJson } from './reportExport';
import { buildReport } from './reportRules';

describe('report file', () => {
  it('is named by the UTC date', () => {
    expect(reportFileName(new Date('2026-03-01T23:30:00-05:00'))).toBe('performance-report-2026-03-02.json');
  });

  it('writes node metrics keyed by node id with credentials in inputs redacted', () => {
    const now = new Date('2026-03-01T10:00:00Z');
    const execution = {
      executionId: 'e1',
      startTime: '2026-03-01T09:59:00Z',
      status: 'completed',
      totalNodes: 1,
      completedNodes: 1,
      failedNodes: 0,
      totalDurationMs: 100,
      nodeMetrics: new Map([
        ['__proto__', { nodeId: '__proto__', nodeType: 'imageGen', startTime: '2026-03-01T09:59:00Z', status: 'completed', inputs: { prompt: 'cat', apiKey: 'sk-live-123' }, outputs: { token: 't' } }],
      ]),
    };
    const text = reportJson(buildReport('r1', now, { samples: [], executions: [execution], alerts: [] }));
    expect(text).not.toContain('sk-live-123');
    const parsed = JSON.parse(text);
    const node = parsed.workflowExecutions[0].nodeMetrics.__proto__;
    expect(node.inputs).toEqual({ prompt: 'cat', apiKey: '[REDACTED]' });
    expect(node.outputs).toEqual({ token: '[REDACTED]' });
    expect(text).toContain('\n  "reportId": "r1"');
  });
});

describe('formats', () => {
  it.each([
    [0, '0ms'], [999, '999ms'], [1000, '1.0s'], [59_999, '60.0s'], [60_000, '1.0m'], [90_000, '1.5m'],
  ])('%i ms is %s', (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });

  it.each([
    [50, 100, 50], [150, 100, 100], [-1, 100, 0], [5, 0, 0],
  ])('bar %i of %i fills %i%%', (value, maximum, percent) => {
    expect(barPercent(value, maximum)).toBe(percent);
  });
});
