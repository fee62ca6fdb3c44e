// The interface's entry. Importing the stores here restores them from local
// storage before anything is drawn.
import './styles.css';
import '../graph/canvasStore';
import { StrictMode } from 'react';
import { failInterruptedRuns } from '../generation/tasks/interruptedRuns';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './AppRoot';
import { ErrorBoundary } from './ErrorBoundary';
import { initMonitoring, installGlobalErrorEcho } from './monitoring';
import { WorkflowDebugger } from '../workspace/debugger/WorkflowDebugger';
import { PerformanceMonitor } from '../workspace/performance/PerformanceMonitor';

initMonitoring();
installGlobalErrorEcho();
failInterruptedRuns();
// Both services live with the page; the monitor samples from the first second on.
WorkflowDebugger.getInstance();
PerformanceMonitor.getInstance();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <AppRoot />
    </ErrorBoundary>
  </StrictMode>,
);
