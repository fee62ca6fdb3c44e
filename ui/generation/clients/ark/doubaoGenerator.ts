// ARK images (Seedream models) and, as a second road, ARK video tasks.
import { getArkImageEndpointId } from '../../catalogs/arkEndpoint';
import { DEFAULT_SEEDREAM_MODEL_ID } from '../../catalogs/volcengineModels';
import { ArkClient, type ArkCredential } from './arkClient';
import { doubaoStatusMessage } from './arkStatus';

export class DoubaoGenerator extends ArkClient {
  protected readonly logName = 'DoubaoGenerator';

  /** Without a model, the user's own image endpoint; without one, ARK takes the model id itself. */
  constructor(credential?: ArkCredential, modelId?: string) {
    super(credential, modelId || getArkImageEndpointId() || DEFAULT_SEEDREAM_MODEL_ID, 'doubao');
  }

  getStatusMessage(word: string): string {
    return doubaoStatusMessage(word);
  }
}
