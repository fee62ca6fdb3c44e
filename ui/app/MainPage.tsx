import { useCallback, useEffect, useRef, useState } from 'react';
import { useLayout } from '../editor/layout/useLayout';
import { onAddNode } from '../editor/library/palette';
import { isHostAvailable } from '../base/bridge';
import { CacheBanner, bannerForError, bannerForResult, hiddenCacheBanner, type CacheBannerState } from './CacheBanner';
import {
  CacheDialog,
  ExecutionBridge,
  ExecutionNotifications,
  FileManagerPanel,
  FlowEditor,
  GenerationQueuePanel,
  NodeLibrarySidebar,
  QuickToolbar,
  SettingsDialog,
  TestRunnerPanel,
  WorkflowManagerModal,
} from './hostedPieces';
import { initNativeFileDrop } from './nativeFileDrop';
import { clearAllCaches } from './pageConnections';
import { readOnboardingFlag, usePanelFlagsStore } from './panelFlagsStore';
import { TopToolbar } from './TopToolbar';
import { useMainPageShortcuts } from './useMainPageShortcuts';
import { windowEvents } from '../base/windowEvents';
import { workspacePanels } from './workspacePieces';

export const CACHE_BANNER_MS = 3000;

// The drop road lives as long as the page; a second mount must not start it again.
let dropRoadStarted = false;

function startDropRoadOnce(): void {
  if (dropRoadStarted || !isHostAvailable()) return;
  dropRoadStarted = true;
  initNativeFileDrop().catch((error) => console.error('启动原生文件拖放失败:', error));
}

export function MainPage() {
  const [fileManagerOpen, setFileManagerOpen] = useState(false);
  const [cacheDialogOpen, setCacheDialogOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [settingsTab, setSettingsTab] = useState('interface');
  const [testRunnerOpen, setTestRunnerOpen] = useState(false);
  const [cacheBanner, setCacheBanner] = useState<CacheBannerState>(hiddenCacheBanner);
  const bannerTimers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const { panels, closePanel } = useLayout();

  // Observed, though nothing here acts on it; the onboarding flag is only read.
  usePanelFlagsStore();
  useState(readOnboardingFlag);

  const openSettings = useCallback((tab?: string) => {
    setSettingsTab(tab ?? 'interface');
    setSettingsOpen(true);
  }, []);

  const clearCachesNow = useCallback(async () => {
    try {
      setCacheBanner(bannerForResult(await clearAllCaches()));
    } catch (error) {
      setCacheBanner(bannerForError(error));
    }
    const timer = setTimeout(() => {
      bannerTimers.current.delete(timer);
      setCacheBanner((banner) => ({ ...banner, show: false }));
    }, CACHE_BANNER_MS);
    bannerTimers.current.add(timer);
  }, []);

  useMainPageShortcuts({
    openFileManager: () => setFileManagerOpen(true),
    toggleFileManager: () => setFileManagerOpen((open) => !open),
    openSettings,
    toggleTestRunner: () => setTestRunnerOpen((open) => !open),
    clearAllCaches: () => void clearCachesNow(),
  });

  useEffect(() => {
    const onOpenSettings = () => openSettings('interface');
    window.addEventListener(windowEvents.openSettings, onOpenSettings);
    return () => window.removeEventListener(windowEvents.openSettings, onOpenSettings);
  }, [openSettings]);

  useEffect(() => {
    startDropRoadOnce();
  }, []);

  useEffect(() => {
    const timers = bannerTimers.current;
    return () => {
      timers.forEach(clearTimeout);
      timers.clear();
    };
  }, []);

  return (
    <>
      <TopToolbar
        onOpenFileManager={() => setFileManagerOpen(true)}
        onOpenCacheClearPanel={() => setCacheDialogOpen(true)}
        onOpenSettings={openSettings}
      />
      {fileManagerOpen && <FileManagerPanel onClose={() => setFileManagerOpen(false)} />}
      <CacheDialog isOpen={cacheDialogOpen} onClose={() => setCacheDialogOpen(false)} />
      <SettingsDialog isOpen={settingsOpen} onClose={() => setSettingsOpen(false)} initialTab={settingsTab} />
      <GenerationQueuePanel />
      {testRunnerOpen && <TestRunnerPanel />}
      <CacheBanner banner={cacheBanner} />
      <main className="absolute inset-x-0 bottom-0 top-14 flex">
        <NodeLibrarySidebar onAddNode={onAddNode} />
        <div className="relative h-full flex-1">
          <FlowEditor workspacePanels={workspacePanels} />
        </div>
      </main>
      <QuickToolbar className="quick-toolbar" />
      <ExecutionNotifications />
      <ExecutionBridge />
      <WorkflowManagerModal isOpen={panels.workflowManager?.isOpen ?? false} onClose={() => closePanel('workflowManager')} />
    </>
  );
}
