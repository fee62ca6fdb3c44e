import { useEffect } from 'react';
import { isHostAvailable } from './bridge';
import { listenToWindowDrops } from './nativeFileDrop';

let dropRoadStarted = false;

export function MainPage() {
  useEffect(() => {
    if (dropRoadStarted || !isHostAvailable()) return;
    dropRoadStarted = true;
    void listenToWindowDrops(() => undefined);
  }, []);
  return (
    <div className="flex h-screen w-screen items-center justify-center bg-[#09090B] text-[#A1A1AA]">
      <p data-testid="main-page-placeholder">Lumenweave Studio</p>
    </div>
  );
}
