import { ReactFlowProvider } from '@xyflow/react';
import { MainPage } from './MainPage';

/** A box that fills the window, holding the canvas kit's context and the main page. */
export function AppRoot() {
  return (
    <div className="relative h-screen w-screen overflow-hidden">
      <ReactFlowProvider>
        <MainPage />
      </ReactFlowProvider>
    </div>
  );
}
