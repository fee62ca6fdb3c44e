// A run of the Seedream node: its own client call, with the run record on the node alone.
import { SeedreamAdapter } from '../../../generation/clients/seedream';
import type { SeedreamWaitResult } from '../../../generation/clients/seedream';
import { useUnifiedConfigStore } from '../../../generation/stores/unifiedStore';
import { useCanvasStore } from '../../../graph/canvasStore';
import { configOf, modeOf, paramsOf } from './seedreamSettings';
import type { LinkedPrompt } from './linkedPrompt';
import { currentNodeData } from '../kit/nodeActions';
import { MISSING_SEEDREAM_KEY as MISSING_KEY } from '../../../generation/registry/missingKey';
import { referenceImagesForRun } from './referencePictureSource';
import { errorText } from '../../../base/plainObject';

export { MISSING_KEY };
export const RUN_FAILED = '生成失败';

export interface SeedreamTask {
  id: string;
  status: 'processing' | 'completed' | 'failed';
  progress: number;
  resultUrl?: string;
  resultUrls?: string[];
  seed?: number;
  generationTime?: number;
  error?: string;
}

/** Replaces the run record alone; a node deleted meanwhile is left alone. */
function writeTask(nodeId: string, task: SeedreamTask): void {
  if (!currentNodeData(nodeId)) return;
  useCanvasStore.getState().updateNodeData(nodeId, { task });
}

function seedreamKey(): string {
  const key = useUnifiedConfigStore.getState().getAPIConfig('seedream')?.apiKey;
  return typeof key === 'string' ? key : '';
}

export type ClientFactory = (apiKey: string) => Pick<SeedreamAdapter, 'generateAndWait'>;

/** Runs with the settings the node has at the start; edits made meanwhile stay as edited. */
export async function runSeedream(nodeId: string, linked: LinkedPrompt, makeClient: ClientFactory = (key) => new SeedreamAdapter(key)): Promise<void> {
  const apiKey = seedreamKey();
  if (!apiKey) {
    writeTask(nodeId, { id: '', status: 'failed', progress: 0, error: MISSING_KEY });
    return;
  }
  const data = currentNodeData(nodeId);
  if (!data) return;
  const id = `task_${Date.now()}`;
  writeTask(nodeId, { id, status: 'processing', progress: 0 });
  const config = configOf(data);
  const params = paramsOf(data);
  try {
    const image = await referenceImagesForRun(params.referenceImages);
    const answer: SeedreamWaitResult = await makeClient(apiKey).generateAndWait(
      {
        prompt: linked.prompt || params.prompt || '',
        negativePrompt: linked.negativePrompt || params.negativePrompt || '',
        generationMode: modeOf(data),
        size: config.size,
        aspectRatio: config.aspectRatio,
        watermark: config.watermark,
        image,
        // "随机" means a new seed every run, whatever number the field still shows.
        seed: params.seedMode === 'random' ? -1 : params.seed,
        seedMode: params.seedMode,
        cfgScale: params.cfgScale,
        steps: params.steps,
      },
      (progress) => writeTask(nodeId, { id, status: 'processing', progress }),
    );
    if (answer.status === 'completed' && answer.result) {
      const { images, seed, generationTime } = answer.result;
      writeTask(nodeId, { id, status: 'completed', progress: 100, resultUrl: images[0], resultUrls: images, seed, generationTime });
    } else {
      writeTask(nodeId, { id, status: 'failed', progress: 0, error: (answer.status === 'failed' && answer.error) || RUN_FAILED });
    }
  } catch (error) {
    writeTask(nodeId, { id, status: 'failed', progress: 0, error: errorText(error, RUN_FAILED) });
  }
}
