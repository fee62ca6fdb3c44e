export { NodeLibrarySidebar, type NodeLibrarySidebarProps } from './NodeLibrarySidebar';
export { NodeLibraryPanel, type NodeLibraryPanelProps } from './NodeLibraryPanel';
export { NodeLibraryService } from './NodeLibraryService';
