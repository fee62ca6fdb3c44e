/** A recorded key combination: a text such as "Ctrl+S", or a list of key names once recorded. */
export type KeyCombination = string | string[];

export type SettingsCategory = Record<string, unknown>;

export interface UserSettings extends SettingsCategory {
  viewMode: string;
  sortBy: string;
  sortOrder: string;
  filterType: string;
  theme: string;
  accentColor: string;
  language: string;
  autoSave: boolean;
  autoSaveInterval: number;
  showNotifications: boolean;
  notificationSound: boolean;
}

export type ComfyUISettings = SettingsCategory & {
  serverUrl: string;
  serverPort: number;
  autoConnect: boolean;
};

export type AllSettings = {
  user: UserSettings;
  comfyUI: ComfyUISettings;
  comfyui: ComfyUISettings;
  aiGeneration: SettingsCategory;
  interface: SettingsCategory;
  performance: SettingsCategory;
  workflow: SettingsCategory;
  advanced: SettingsCategory;
  shortcuts: Record<string, KeyCombination>;
  paths: Record<string, string>;
  notifications: Record<string, boolean>;
  account: SettingsCategory;
} & Record<string, unknown>;

export type CategoryName =
  | 'user'
  | 'comfyUI'
  | 'comfyui'
  | 'aiGeneration'
  | 'interface'
  | 'performance'
  | 'workflow'
  | 'advanced'
  | 'shortcuts'
  | 'paths'
  | 'notifications'
  | 'account';

const comfyDefaults = (): ComfyUISettings => ({
  serverUrl: '127.0.0.1',
  serverPort: 8188,
  autoConnect: true,
  autoRefreshModels: true,
  maxQueueSize: 10,
  defaultSampler: 'euler',
  defaultScheduler: 'normal',
  defaultSteps: 30,
  defaultCfg: 7,
  defaultDenoiseStrength: 1,
  defaultWidth: 1024,
  defaultHeight: 1024,
  defaultBatchSize: 1,
  enablePreview: true,
  previewInterval: 500,
  keepIntermediates: false,
  cacheModels: true,
  modelCacheSize: 4,
});

export const defaultShortcuts: Readonly<Record<string, KeyCombination>> = Object.freeze({
  saveWorkflow: 'Ctrl+S',
  openWorkflow: 'Ctrl+O',
  newWorkflow: 'Ctrl+N',
  exportWorkflow: 'Ctrl+E',
  undo: 'Ctrl+Z',
  redo: 'Ctrl+Y',
  delete: 'Delete',
  copy: 'Ctrl+C',
  paste: 'Ctrl+V',
  selectAll: 'Ctrl+A',
  zoomIn: 'Ctrl++',
  zoomOut: 'Ctrl+-',
  fitView: 'Ctrl+0',
  runWorkflow: 'Space',
});

// Categories in their stored order. Several values (custom CSS, user agent,
// proxy, TLS) are only kept and exported; nothing acts on them.
export const defaultSettings: Readonly<AllSettings> = deepFreeze({
  user: {
    viewMode: 'grid',
    sortBy: 'name',
    sortOrder: 'asc',
    filterType: 'all',
    theme: 'dark',
    accentColor: '#4B21FF',
    language: 'zh-CN',
    autoSave: true,
    autoSaveInterval: 60,
    showNotifications: true,
    notificationSound: false,
  },
  comfyUI: comfyDefaults(),
  comfyui: comfyDefaults(),
  aiGeneration: {
    defaultModel: '',
    defaultVae: '',
    defaultNegativePrompt: 'low quality, blurry, distorted, bad anatomy',
    defaultSeed: -1,
    randomizeSeed: true,
    defaultAspectRatio: '1:1',
    defaultImageFormat: 'png',
    outputFormat: 'png',
    imageQuality: 95,
    enableUpscale: false,
    defaultUpscaleModel: '',
    defaultUpscaleStrength: 0.5,
    enableFaceRestore: false,
    defaultFaceRestoreModel: '',
    enableInpaint: true,
    inpaintMaskBlur: 4,
    enableControlNet: true,
    controlNetDefaultWeight: 0.7,
    maxConcurrentGenerations: 2,
    generationTimeout: 600,
    autoSaveGenerations: true,
    autoSave: true,
    autoSaveLocation: '',
    fileNameTemplate: 'AI_Generation_{timestamp}',
    includeMetadata: true,
    embedWorkflow: true,
    defaultWidth: 1024,
    defaultHeight: 1024,
    defaultSteps: 30,
    defaultCfg: 7,
    maxQueueSize: 10,
  },
  interface: {
    sidebarWidth: 280,
    rightPanelWidth: 320,
    bottomPanelHeight: 200,
    showSidebar: true,
    showRightPanel: true,
    showBottomPanel: true,
    showToolbar: true,
    showStatusBar: true,
    compactMode: false,
    showGrid: true,
    gridSize: 20,
    snapToGrid: true,
    showNodeLabels: true,
    showPortLabels: true,
    nodeAnimation: true,
    zoomSpeed: 0.1,
    panSpeed: 1,
    minZoom: 0.1,
    maxZoom: 2,
    doubleClickToCreate: false,
    rightClickToDelete: false,
    enableDragSelect: true,
    enableMarqueeSelect: true,
    enableAutoLayout: false,
    autoLayoutDirection: 'TB',
    autoLayoutSpacing: 80,
    theme: 'dark',
    uiScale: 1,
    canvasBackground: 'dark',
  },
  performance: {
    enableHardwareAcceleration: true,
    enableWebGL: true,
    renderQuality: 'medium',
    maxUndoHistory: 100,
    enableVirtualScrolling: true,
    virtualScrollThreshold: 100,
    enableLazyLoading: true,
    lazyLoadThreshold: 200,
    enableNodeCaching: true,
    nodeCacheSize: 500,
    enableThrottling: true,
    throttleInterval: 16,
    enableDebouncing: true,
    debounceInterval: 300,
    memoryLimit: 2048,
    enableGC: true,
    gcInterval: 60000,
    nodePreviewQuality: 'medium',
    maxCacheSize: 1024,
    autoCleanCache: true,
  },
  workflow: {
    autoSaveWorkflow: true,
    autoSaveWorkflowInterval: 30,
    maxWorkflowVersions: 50,
    enableVersionHistory: true,
    autoBackup: true,
    backupInterval: 3600,
    maxBackups: 10,
    backupLocation: '',
    enableWorkflowValidation: true,
    autoValidate: true,
    enableWorkflowOptimization: true,
    autoOptimize: false,
    enableWorkflowTemplates: true,
    templateLocation: '',
  },
  advanced: {
    enableDebugMode: false,
    enableLogging: true,
    logLevel: 'info',
    logLocation: '',
    enableTelemetry: false,
    enableCrashReporting: true,
    enableExperimentalFeatures: false,
    enableBetaFeatures: false,
    customCSS: '',
    customUserAgent: '',
    proxyEnabled: false,
    proxyUrl: '',
    proxyPort: 8080,
    proxyUsername: '',
    enableSSLVerification: true,
    customCACert: '',
    enableAPICache: true,
    apiCacheTTL: 300,
    enableRequestRetry: true,
    maxRetries: 3,
    retryDelay: 1000,
  },
  shortcuts: { ...defaultShortcuts },
  paths: { modelsPath: '', outputPath: '', cachePath: '', workflowsPath: '' },
  notifications: { enabled: true, onGenerationComplete: true, onError: true, onProgress: false, playSound: false },
  account: {},
});

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

/** A fresh, mutable copy of the defaults. */
export function cloneDefaults(): AllSettings {
  return structuredClone(defaultSettings) as AllSettings;
}
