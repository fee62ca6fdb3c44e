// ARK video tasks (Seedance models): text, first and last frames, reference images.
import { DEFAULT_SEEDANCE_MODEL_ID } from '../../catalogs/volcengineModels';
import { ArkClient, type ArkCredential } from './arkClient';
import { doubaoVideoStatusMessage } from './arkStatus';

export const DEFAULT_SEEDANCE_MODEL = DEFAULT_SEEDANCE_MODEL_ID;

export class DoubaoVideoAdapter extends ArkClient {
  protected readonly logName = 'DoubaoVideoAdapter';
  modelType: string;

  constructor(credential?: ArkCredential, modelId?: string, modelType?: string) {
    super(credential, modelId || DEFAULT_SEEDANCE_MODEL_ID, 'doubao-video');
    this.modelType = modelType || 'video';
  }

  getStatusMessage(word: string): string {
    return doubaoVideoStatusMessage(word);
  }
}
