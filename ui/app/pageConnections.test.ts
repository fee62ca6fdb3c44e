import { describe, expect, it } from 'vitest';
import { LayoutManager } from '../editor/layout/layoutManager';
import { openPanel, togglePanel } from './pageConnections';

describe('page connections', () => {
  it('open and toggle the layout manager panels', () => {
    const layout = LayoutManager.getInstance();
    layout.closePanel('workflowManager');
    openPanel('workflowManager');
    expect(layout.getPanelState('workflowManager')?.isOpen).toBe(true);
    togglePanel('presetPanel');
    togglePanel('presetPanel');
    expect(layout.getPanelState('presetPanel')?.isOpen).toBe(false);
    togglePanel('cacheClear');
    expect(layout.getPanelState('cacheClear')?.isOpen).toBe(true);
  });
});
