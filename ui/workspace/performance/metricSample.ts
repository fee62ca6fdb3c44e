// One resource sample. The web view reports the script heap at most (and WebKit
// not even that); the processor, disk and network figures it cannot see are 0.
import type { MetricSample } from './performanceTypes';

const MIB = 1_048_576;
export const DEFAULT_MEMORY_TOTAL_MB = 2048;

interface HeapFigures {
  usedJSHeapSize?: number;
  jsHeapSizeLimit?: number;
}

export function readHeap(source: unknown = globalThis.performance): HeapFigures | null {
  const memory = (source as { memory?: unknown } | undefined)?.memory;
  return memory !== null && typeof memory === 'object' ? (memory as HeapFigures) : null;
}

export function buildSample(now: Date, heap: HeapFigures | null): MetricSample {
  const used = heap && Number.isFinite(heap.usedJSHeapSize) ? heap.usedJSHeapSize! / MIB : 0;
  const limit = heap && Number.isFinite(heap.jsHeapSizeLimit) && heap.jsHeapSizeLimit! > 0 ? heap.jsHeapSizeLimit! / MIB : DEFAULT_MEMORY_TOTAL_MB;
  return {
    timestamp: now.toISOString(),
    cpuUsage: 0,
    memoryUsage: (used / limit) * 100,
    memoryUsedMB: used,
    memoryTotalMB: limit,
    diskReadMBps: 0,
    diskWriteMBps: 0,
    networkRxMBps: 0,
    networkTxMBps: 0,
    diskSpaceUsedGB: 0,
    diskSpaceTotalGB: 0,
  };
}
