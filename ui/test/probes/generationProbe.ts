// Runs the generation entry points inside the program's page for the desktop tests.
// Poll waits are shortened so a task's few status reads take moments, not minutes.
import { useArkEndpointStore } from '../../generation/catalogs/arkEndpoint';
import { generationClock } from '../../generation/clients/generationClock';
import { generateImage, generateVideo } from '../../generation/registry/generatorRegistry';
import type { GenerationParams } from '../../generation/clients/generationTypes';

generationClock.sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.min(ms, 50)));

declare global {
  interface Window {
    __generationProbe: typeof probe;
  }
}

const probe = {
  setArkImageEndpoint(id: string) {
    useArkEndpointStore.getState().setArkImageEndpointId(id);
  },
  async run(kind: 'image' | 'video', params: GenerationParams, apiKeys: Record<string, unknown>) {
    const progress: number[] = [];
    const entry = kind === 'image' ? generateImage : generateVideo;
    const result = await entry(params, apiKeys, (value) => progress.push(value));
    return { result, progress };
  },
};

window.__generationProbe = probe;
