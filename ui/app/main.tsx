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

initMonitoring();
installGlobalErrorEcho();
failInterruptedRuns();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <AppRoot />
    </ErrorBoundary>
  </StrictMode>,
);
