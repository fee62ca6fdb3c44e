// Page-wide error and paint-time monitoring. Nothing leaves the page.
import { Logger } from '../base/logger';

export function reportToBackend(type: string, data: unknown): void {
  console.log(`[Monitoring] Report to backend: [${type}]`, data);
}

let installed = false;

export function initMonitoring(): void {
  if (installed) return;
  installed = true;

  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason as { stack?: unknown } | undefined;
    Logger.error('Unhandled Promise Rejection', { reason: event.reason, stack: reason?.stack });
    reportToBackend('unhandledrejection', event.reason);
  });

  window.addEventListener('error', (event) => {
    Logger.error('Global Runtime Error', {
      message: event.message,
      filename: event.filename,
      lineno: event.lineno,
      colno: event.colno,
      error: event.error,
    });
    reportToBackend('runtime_error', event.error ?? event.message);
  });

  observePaintTimes();
}

function observePaintTimes(): void {
  if (typeof PerformanceObserver === 'undefined') return;
  const supported = PerformanceObserver.supportedEntryTypes ?? [];
  if (supported.includes('paint')) {
    try {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.name === 'first-contentful-paint') Logger.info(`首帧渲染时间 (FCP): ${entry.startTime.toFixed(2)}ms`);
        }
      }).observe({ type: 'paint', buffered: true });
    } catch (error) {
      console.warn('无法监听绘制时间:', error);
    }
  }
  if (supported.includes('largest-contentful-paint')) {
    try {
      new PerformanceObserver((list) => {
        const entries = list.getEntries();
        const last = entries[entries.length - 1];
        if (last) Logger.info(`最大内容渲染时间 (LCP): ${last.startTime.toFixed(2)}ms`);
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    } catch (error) {
      console.warn('无法监听最大内容绘制时间:', error);
    }
  }
}

/** The second pair of page-wide listeners, installed after the monitoring. */
export function installGlobalErrorEcho(): void {
  window.addEventListener('error', (event) => {
    console.error('Global error caught:', event.error);
  });
  window.addEventListener('unhandledrejection', (event) => {
    console.error('Unhandled promise rejection:', event.reason);
  });
}
