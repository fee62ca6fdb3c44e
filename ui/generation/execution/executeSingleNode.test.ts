import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestStorageKey, removeTestStorageKey } from '../../test/testKey';
import type { GenerationParams, GenerationResult, ProgressCallback } from '../clients/generationTypes';

const calls = vi.hoisted(() => ({
  notices: [] as string[],
  image: [] as GenerationParams[],
  video: [] as GenerationParams[],
  answer: null as null | ((params: GenerationParams, onProgress?: ProgressCallback) => Promise<GenerationResult>),
}));

vi.mock('./notice', () => ({
  showNotice: async (text: string) => void calls.notices.push(text),
}));
vi.mock('../registry/generatorRegistry', () => ({
  generateImage: (params: GenerationParams, _keys: unknown, onProgress?: ProgressCallback) => {
    calls.image.push(params);
    return calls.answer!(params, onProgress);
  },
  generateVideo: (params: GenerationParams, _keys: unknown, onProgress?: ProgressCallback) => {
    calls.video.push(params);
    return calls.answer!(params, onProgress);
  },
}));

import { useCanvasStore } from '../../graph/canvasStore';
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { useFileStore } from '../../storage/fileStore';
import { useApiConfigStore } from '../stores/apiConfigStore';
import { useTaskStore } from '../tasks/taskStore';
import {
  executeAllGenerationNodes,
  executeSingleNode,
  NO_GENERATION_NODE_NOTICE,
  NO_KEY_NOTICE,
  NO_PROMPT_NOTICE,
} from './executeSingleNode';
import { onExecuteNode } from './executeNodeEvent';

const doubaoKey = '0b3c5d7e-1f2a-4b6c-8d9e-0a1b2c3d4e5f';

function genNode(id: string, type: 'imageGen' | 'videoGen', params: Record<string, unknown> = {}): GraphNode {
  return { id, type, position: { x: 0, y: 0 }, data: { type, params } };
}

function promptNode(id: string, prompt: string): GraphNode {
  return { id, type: 'prompt', position: { x: 0, y: 0 }, data: { type: 'prompt', prompt } };
}

function link(source: string, target: string): GraphEdge {
  return { id: `${source}-${target}`, source, target, targetHandle: 'prompt' };
}

function graph(nodes: GraphNode[], edges: GraphEdge[] = []) {
  useCanvasStore.setState({ nodes, edges });
}

const nodeTask = (id: string) => useCanvasStore.getState().nodes.find((n) => n.id === id)!.data.task as Record<string, unknown>;
const storeTasks = () => Object.values(useTaskStore.getState().tasks);

beforeEach(() => {
  installTestStorageKey();
  calls.notices = [];
  calls.image = [];
  calls.video = [];
  calls.answer = async () => ({ taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/r.png' });
  useTaskStore.setState({ tasks: {} });
  useFileStore.setState({ files: [] });
  useApiConfigStore.setState({ configs: {} });
  useApiConfigStore.getState().setAPIKey('doubao', doubaoKey);
  useApiConfigStore.getState().setProviderEnabled('doubao', true);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  removeTestStorageKey();
  localStorage.clear();
});

describe('outcomes of a run', () => {
  const cases: Array<{
    name: string;
    answer: (params: GenerationParams, onProgress?: ProgressCallback) => Promise<GenerationResult>;
    status: string;
    progress: number;
    error?: string;
    resultUrl?: string;
    file: boolean;
  }> = [
    {
      name: 'a result URL completes the run',
      answer: async () => ({ taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/v.mp4' }),
      status: 'completed',
      progress: 100,
      resultUrl: 'https://cdn.example/v.mp4',
      file: true,
    },
    {
      name: 'a failed answer keeps the service text',
      answer: async () => ({ taskId: 't', status: 'failed', error: '内容审核未通过' }),
      status: 'failed',
      progress: 100,
      error: '内容审核未通过',
      resultUrl: '',
      file: false,
    },
    {
      name: 'a pending answer without URL fails with the fallback text',
      answer: async () => ({ taskId: 't', status: 'pending' }),
      status: 'failed',
      progress: 100,
      error: '生成失败',
      resultUrl: '',
      file: false,
    },
    {
      name: 'an exception after 40 % fails with its message at progress 0',
      answer: async (_p, onProgress) => {
        onProgress?.(40);
        throw new Error('连接被重置');
      },
      status: 'failed',
      progress: 0,
      error: '连接被重置',
      file: false,
    },
    {
      name: 'a thrown value that is no error fails with the fallback text',
      answer: async () => {
        throw 'boom';
      },
      status: 'failed',
      progress: 0,
      error: '生成失败',
      file: false,
    },
  ];

  it.each(cases)('$name', async ({ answer, status, progress, error, resultUrl, file }) => {
    calls.answer = answer;
    graph([promptNode('p', '一只猫'), genNode('v', 'videoGen')], [link('p', 'v')]);
    await executeSingleNode('v');
    const [task] = storeTasks();
    expect(task).toMatchObject({ nodeId: 'v', type: 'video', nodeType: 'video', status, progress, priority: 'normal' });
    expect(task.id).toMatch(/^task-\d+$/);
    expect(task.error).toBe(error);
    if (resultUrl !== undefined) expect(task.resultUrl).toBe(resultUrl);
    const { createdAt: _c, ...onNode } = nodeTask('v');
    const { createdAt: _s, ...inStore } = task;
    expect(onNode).toEqual(inStore);
    const files = useFileStore.getState().files;
    if (file) {
      expect(files).toHaveLength(1);
      expect(files[0]).toMatchObject({ type: 'video', url: resultUrl, size: 0 });
      expect(files[0].name).toMatch(/^video_\d+\.mp4$/);
      expect(files[0].id).toMatch(/^file-\d+$/);
    } else {
      expect(files).toEqual([]);
    }
  });

  it('an image success adds "image_<ms>.png"', async () => {
    graph([genNode('i', 'imageGen', { prompt: '山水' })]);
    await executeSingleNode('i');
    expect(useFileStore.getState().files[0]).toMatchObject({ type: 'image', url: 'https://cdn.example/r.png' });
    expect(useFileStore.getState().files[0].name).toMatch(/^image_\d+\.png$/);
  });

  it('reports progress onto the task and the node while the run goes', async () => {
    const seen: number[] = [];
    calls.answer = async (_p, onProgress) => {
      onProgress?.(30);
      seen.push(nodeTask('i').progress as number, storeTasks()[0].progress);
      return { taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/r.png' };
    };
    graph([genNode('i', 'imageGen', { prompt: '山水' })]);
    await executeSingleNode('i');
    expect(seen).toEqual([30, 30]);
  });
});

describe('prompt and refusals', () => {
  it('a bound prompt wins over the node\'s own; an empty binding leaves the own prompt', async () => {
    graph([promptNode('p', '绑定的提示词'), genNode('i', 'imageGen', { prompt: '自己的' })], [link('p', 'i')]);
    await executeSingleNode('i');
    graph([promptNode('p', ''), genNode('i', 'imageGen', { prompt: '自己的' })], [link('p', 'i')]);
    await executeSingleNode('i');
    expect(calls.image.map((p) => p.prompt)).toEqual(['绑定的提示词', '自己的']);
  });

  it.each([
    ['no prompt at all', [genNode('i', 'imageGen')]],
    ['a prompt of spaces only', [genNode('i', 'imageGen', { prompt: '   ' })]],
  ])('%s is refused with the prompt notice and creates no task', async (_name, nodes) => {
    graph(nodes);
    await executeSingleNode('i');
    expect(calls.notices).toEqual([NO_PROMPT_NOTICE]);
    expect(storeTasks()).toEqual([]);
    expect(nodeTask('i')).toBeUndefined();
    expect(calls.image).toEqual([]);
  });

  it('no key is refused with the key notice and creates no task', async () => {
    useApiConfigStore.getState().clearAllConfigs();
    graph([genNode('i', 'imageGen', { prompt: '山水' })]);
    await executeSingleNode('i');
    expect(calls.notices).toEqual([NO_KEY_NOTICE]);
    expect(storeTasks()).toEqual([]);
  });

  it('a secret key alone passes and switches nothing on', async () => {
    useApiConfigStore.getState().clearAllConfigs();
    useApiConfigStore.getState().setSecretKey('kling', 'SK-only');
    graph([genNode('i', 'imageGen', { prompt: '山水' })]);
    await executeSingleNode('i');
    expect(calls.notices).toEqual([]);
    expect(calls.image).toHaveLength(1);
    expect(useApiConfigStore.getState().configs.kling.enabled).toBe(false);
  });

  it('the only key of a switched-off provider passes and switches it on', async () => {
    useApiConfigStore.getState().setProviderEnabled('doubao', false);
    graph([genNode('i', 'imageGen', { prompt: '山水' })]);
    await executeSingleNode('i');
    expect(calls.image).toHaveLength(1);
    expect(useApiConfigStore.getState().configs.doubao.enabled).toBe(true);
  });

  it('a node that is not there shows nothing and runs nothing', async () => {
    graph([]);
    await executeSingleNode('missing');
    expect(calls.notices).toEqual([]);
    expect(storeTasks()).toEqual([]);
  });
});

describe('parameters', () => {
  it('a video node without model settings runs doubao and Seedance 1.5 pro; an image node passes no model id', async () => {
    graph([genNode('v', 'videoGen', { prompt: '海浪', duration: 5 }), genNode('i', 'imageGen', { prompt: '山', quality: 'hd' })]);
    await executeSingleNode('v');
    await executeSingleNode('i');
    expect(calls.video[0]).toEqual({
      prompt: '海浪',
      duration: 5,
      modelProvider: 'doubao',
      modelId: 'doubao-seedance-1-5-pro-251215',
      negativePrompt: '',
    });
    expect(calls.image[0]).toEqual({ prompt: '山', quality: 'hd', modelProvider: 'doubao', negativePrompt: '' });
    expect('modelId' in calls.image[0]).toBe(false);
  });

  it('numbers a node holds as texts reach the services as numbers; the node keeps its text', async () => {
    graph([genNode('v', 'videoGen', { prompt: '海浪', duration: '5', fps: '24', seed: '-1', resolution: '16:9' })]);
    await executeSingleNode('v');
    expect(calls.video[0]).toMatchObject({ duration: 5, fps: 24, seed: -1, resolution: '16:9' });
    expect(useCanvasStore.getState().nodes[0].data.params?.duration).toBe('5');
  });

  it('an edit made during the run survives the run\'s later writes', async () => {
    calls.answer = async (_p, onProgress) => {
      useCanvasStore.getState().updateNodeData('i', { params: { prompt: '山', quality: 'ultra' }, isExpanded: false });
      onProgress?.(50);
      return { taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/r.png' };
    };
    graph([genNode('i', 'imageGen', { prompt: '山', quality: 'hd' })]);
    await executeSingleNode('i');
    const data = useCanvasStore.getState().nodes[0].data;
    expect(data.params).toEqual({ prompt: '山', quality: 'ultra' });
    expect(data.isExpanded).toBe(false);
    expect((data.task as { status: string }).status).toBe('completed');
  });
});

describe('concurrent and batch runs', () => {
  it('two nodes started together run at once with separate tasks and distinct ids', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    calls.answer = async () => {
      await gate;
      return { taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/r.png' };
    };
    graph([genNode('a', 'imageGen', { prompt: 'a' }), genNode('b', 'imageGen', { prompt: 'b' })]);
    const runs = [executeSingleNode('a'), executeSingleNode('b')];
    await vi.waitFor(() => expect(calls.image).toHaveLength(2));
    expect(storeTasks().map((t) => t.status)).toEqual(['processing', 'processing']);
    release();
    await Promise.all(runs);
    const ids = storeTasks().map((t) => t.id);
    expect(new Set(ids).size).toBe(2);
    expect(storeTasks().map((t) => t.nodeId).sort()).toEqual(['a', 'b']);
  });

  it('the batch runs generation nodes one after another and goes on past a refused node', async () => {
    const order: string[] = [];
    calls.answer = async (params) => {
      order.push(`start ${params.prompt}`);
      await Promise.resolve();
      order.push(`end ${params.prompt}`);
      return { taskId: 't', status: 'completed', resultUrl: 'https://cdn.example/r.png' };
    };
    graph([genNode('a', 'imageGen', { prompt: 'a' }), promptNode('p', 'x'), genNode('n', 'imageGen'), genNode('b', 'videoGen', { prompt: 'b' })]);
    await executeAllGenerationNodes();
    expect(order).toEqual(['start a', 'end a', 'start b', 'end b']);
    expect(calls.notices).toEqual([NO_PROMPT_NOTICE]);
  });

  it('the batch with no generation node shows its notice', async () => {
    graph([promptNode('p', 'x')]);
    await executeAllGenerationNodes();
    expect(calls.notices).toEqual([NO_GENERATION_NODE_NOTICE]);
  });

  it('the bridge runs the named node, or the whole graph without a node id', async () => {
    graph([genNode('a', 'imageGen', { prompt: 'a' }), genNode('b', 'imageGen', { prompt: 'b' })]);
    onExecuteNode(new CustomEvent('execute-node', { detail: { nodeId: 'b' } }));
    await vi.waitFor(() => expect(storeTasks()[0]?.status).toBe('completed'));
    expect(calls.image.map((p) => p.prompt)).toEqual(['b']);
    onExecuteNode(new CustomEvent('execute-node'));
    await vi.waitFor(() => expect(calls.image.map((p) => p.prompt)).toEqual(['b', 'a', 'b']));
  });
});
