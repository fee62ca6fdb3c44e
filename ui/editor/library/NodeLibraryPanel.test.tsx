import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { nodeDefinitions } from './nodeDefinitions';
import { NodeLibraryPanel } from './NodeLibraryPanel';
import { NodeLibraryService } from './NodeLibraryService';
import { NodeLibrarySidebar } from './NodeLibrarySidebar';
import { draggedWidth } from './libraryLists';

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  } as unknown as Storage;
}

function renderPanel(onAddTemplate?: () => void) {
  const service = new NodeLibraryService({ backing: memoryStorage });
  const onAddNode = vi.fn();
  render(<NodeLibraryPanel onAddNode={onAddNode} onAddTemplate={onAddTemplate} service={service} />);
  return { service, onAddNode };
}

const tab = (label: string) => fireEvent.click(screen.getByRole('tab', { name: label }));
const entryIds = () => screen.queryAllByTestId(/^library-entry-/).map((element) => element.dataset.testid?.replace('library-entry-', ''));

afterEach(cleanup);

describe('NodeLibraryPanel', () => {
  it('three clicks on 图片生成 add three nodes, put it first under 历史 and show 3x', () => {
    const { onAddNode } = renderPanel();
    fireEvent.click(within(screen.getByTestId('library-entry-prompt')).getAllByRole('button')[0]);
    const imageGen = () => within(screen.getByTestId('library-entry-imageGen')).getAllByRole('button')[0];
    for (let click = 0; click < 3; click += 1) fireEvent.click(imageGen());
    expect(onAddNode).toHaveBeenCalledTimes(4);
    expect(onAddNode.mock.calls.at(-1)?.[0].id).toBe('imageGen');
    tab('历史');
    expect(entryIds()).toEqual(['imageGen', 'prompt']);
    expect(within(screen.getByTestId('library-entry-imageGen')).getByTestId('usage-badge').textContent).toBe('3x');
  });

  it('the star adds and removes a favourite without adding a node', () => {
    const { onAddNode, service } = renderPanel();
    const star = () => within(screen.getByTestId('library-entry-prompt')).getByTestId('favorite-toggle');
    fireEvent.click(star());
    tab('收藏');
    expect(entryIds()).toEqual(['prompt']);
    fireEvent.click(star());
    expect(entryIds()).toEqual([]);
    expect(screen.getByText('未找到匹配的节点')).toBeTruthy();
    expect(onAddNode).not.toHaveBeenCalled();
    expect(service.isFavorite('prompt')).toBe(false);
  });

  it('searching gen keeps the three generation types in AI生成; a group folds on its header', () => {
    renderPanel();
    fireEvent.change(screen.getByPlaceholderText('搜索节点或模板...'), { target: { value: ' GEN ' } });
    expect(entryIds()).toEqual(['imageGen', 'videoGen', 'audioGen']);
    const group = screen.getByTestId('library-group-ai-generation');
    fireEvent.click(within(group).getByRole('button', { name: /AI生成/ }));
    expect(entryIds()).toEqual([]);
    expect(within(group).getByText('(3)')).toBeTruthy();
  });

  it('推荐 shows every definition in order; 模板 shows the presets and hands a click to the handler', () => {
    const onAddTemplate = vi.fn();
    renderPanel(onAddTemplate);
    tab('推荐');
    expect(screen.getByText('智能推荐')).toBeTruthy();
    expect(entryIds()).toEqual(nodeDefinitions.map((definition) => definition.id));
    tab('模板');
    expect(screen.getAllByText('预设')).toHaveLength(3);
    fireEvent.click(screen.getByTestId('template-image-to-video'));
    expect(onAddTemplate.mock.calls[0][0].name).toBe('图生视频');
  });
});

describe('NodeLibrarySidebar', () => {
  it.each([
    [320, 400, 500],
    [320, -200, 200],
    [320, 50, 370],
  ])('from %i dragged by %i gives %i', (start, travel, expected) => {
    expect(draggedWidth(start, travel)).toBe(expected);
  });

  it('the splitter drag follows the pointer until mouse-up anywhere', () => {
    NodeLibraryService.resetInstance();
    render(<NodeLibrarySidebar onAddNode={vi.fn()} />);
    const sidebar = screen.getByTestId('node-library-sidebar');
    expect(sidebar.style.width).toBe('320px');
    fireEvent.mouseDown(screen.getByTestId('library-splitter'), { clientX: 320 });
    expect(document.body.style.cursor).toBe('col-resize');
    fireEvent.mouseMove(document, { clientX: 720 });
    expect(sidebar.style.width).toBe('500px');
    fireEvent.mouseMove(document, { clientX: 220 });
    expect(sidebar.style.width).toBe('220px');
    fireEvent.mouseUp(window.document.body);
    fireEvent.mouseMove(document, { clientX: 400 });
    expect(sidebar.style.width).toBe('220px');
    expect(document.body.style.cursor).toBe('');
  });
});
