import { fromBase64 } from '../../../base/base64';
import { Logger } from '../../../base/logger';
import { serviceBase } from '../../catalogs/serviceBases';
import type { GenerationParams, GenerationResult, GenerationStatus, TaskStatusInfo } from '../generationTypes';
import { errorMessage } from '../generationTypes';
import { mergeHeaders } from '../baseGenerator';
import { ServiceClient, referenceImageOf } from '../serviceClient';
import { doublingWaitMs, jsonAnswer, sendWithRetries } from '../serviceCall';
import { type StatusWords, failedStatusRead, firstTextOf, idOf, mapStatusWord, runningStatusWords, statusMessage, taskStatusInfo, textOf } from '../serviceStatus';
import { ADOBE_IMS_BASE, type FireflyCredentials, fireflyAccessToken } from './fireflyToken';
import { fireflyImageSize, fireflyVideoSize } from './fireflySizes';

export const FIREFLY_API_BASE = 'https://firefly-api.adobe.io';
export const FIREFLY_MISSING_KEYS = 'Adobe Firefly 需要 Client ID 和 Client Secret';
export const FIREFLY_UNUSABLE_IMAGE = 'Adobe Firefly 只能使用网址或图片数据作为参考图';
const VIDEO_MODEL_VERSION = 'video1_standard';
const LOG = '[AdobeFirefly]';

const fireflyWords: StatusWords = { ...runningStatusWords, canceled: 'failed', cancelled: 'failed' };

type ImageSource = { url: string } | { uploadId: string };

/**
 * Adobe Firefly images and videos, after the public reference (read 2026-12-18):
 * https://developer.adobe.com/firefly-services/docs/firefly-api/getting-started (an IMS access token from
 * POST https://ims-na1.adobelogin.com/ims/token/v3, form grant_type=client_credentials, client_id,
 * client_secret, scope -> {access_token, expires_in}; every call carries x-api-key = client id and
 * Authorization: Bearer <token>),
 * https://developer.adobe.com/firefly-services/docs/firefly-api/guides/how-tos/using-async-apis (POST
 * /v3/images/generate-async {prompt, numVariations, size {width, height}, contentClass, negativePrompt,
 * style|structure {imageReference {source {url | uploadId}}, strength}} -> 202 {jobId, statusUrl, cancelUrl};
 * GET /v3/status/{jobId} -> {status pending | running | succeeded | failed, result {outputs [{image {url}}]}}),
 * the Generate Video API (POST /v3/videos/generate, header x-model-version video1_standard, {prompt,
 * sizes [{width, height}], image {conditions [{placement {position 0}, source}]}}, outputs [{video {url}}])
 * and POST /v2/storage/image (image bytes -> {images [{id}]}) for pictures that have no address.
 */
export class AdobeFireflyAdapter extends ServiceClient {
  private readonly credentials: FireflyCredentials;
  private readonly imsBase: string;

  constructor(credentials: Partial<FireflyCredentials> | null | undefined, baseUrl?: string, imsBase?: string) {
    const clientId = credentials?.clientId?.trim() ?? '';
    const clientSecret = credentials?.clientSecret?.trim() ?? '';
    super({ accessKey: clientId, secretKey: clientSecret }, baseUrl || FIREFLY_API_BASE, 'adobe-firefly');
    this.credentials = { clientId, clientSecret };
    this.imsBase = (imsBase || serviceBase('fireflyIms', ADOBE_IMS_BASE)).replace(/\/+$/, '');
  }

  protected override async credentialHeaders(): Promise<Record<string, string>> {
    if (!this.credentials.clientId || !this.credentials.clientSecret) throw new Error(FIREFLY_MISSING_KEYS);
    const token = await fireflyAccessToken(this.imsBase, this.credentials);
    return { 'x-api-key': this.credentials.clientId, Authorization: `Bearer ${token}` };
  }

  protected override refusalText(status: number, text: string): string {
    try {
      const body = JSON.parse(text);
      const message = firstTextOf(body?.message, body?.error_message, body?.error_code);
      if (message) return `API Error: ${status} - ${message}`;
    } catch {
      // Not JSON: the text itself says it.
    }
    return super.refusalText(status, text);
  }

  async generateImage(params: GenerationParams): Promise<GenerationResult> {
    try {
      Logger.info(`${LOG} 图片生成`, { prompt: params.prompt, mode: params.generationMode || 'text_to_image' });
      const body: Record<string, unknown> = {
        prompt: params.prompt,
        numVariations: 1,
        size: fireflyImageSize(params.aspectRatio),
        contentClass: 'photo',
      };
      if (params.negativePrompt) body.negativePrompt = params.negativePrompt;
      const image = referenceImageOf(params);
      const mode = params.generationMode;
      if (image && (mode === 'image_to_image' || mode === 'reference')) {
        // The layout of the picture, or its look.
        const guide = { imageReference: { source: await this.imageSource(image) }, strength: 50 };
        body[mode === 'image_to_image' ? 'structure' : 'style'] = guide;
      }
      const answer: any = await this.postRequest('/v3/images/generate-async', body);
      return this.createPendingResult(idOf(answer?.jobId));
    } catch (error) {
      Logger.error(`${LOG} 图片生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  async generateVideo(params: GenerationParams): Promise<GenerationResult> {
    try {
      Logger.info(`${LOG} 视频生成`, { prompt: params.prompt, mode: params.generationMode || 'text_to_video' });
      const body: Record<string, unknown> = { prompt: params.prompt, sizes: [fireflyVideoSize(params.aspectRatio)] };
      const first = params.startImage || params.referenceImage;
      const conditions = [];
      if (first) conditions.push({ placement: { position: 0 }, source: await this.imageSource(first) });
      if (params.endImage) conditions.push({ placement: { position: 1 }, source: await this.imageSource(params.endImage) });
      if (conditions.length > 0) body.image = { conditions };
      const answer: any = await this.request('/v3/videos/generate', {
        method: 'POST',
        body,
        headers: { 'x-model-version': VIDEO_MODEL_VERSION },
      });
      return this.createPendingResult(idOf(answer?.jobId));
    } catch (error) {
      Logger.error(`${LOG} 视频生成失败: ${errorMessage(error)}`);
      return this.createFailedResult(error);
    }
  }

  /** An address is passed on; picture data is uploaded to the service's storage first. */
  private async imageSource(image: string): Promise<ImageSource> {
    if (/^https?:\/\//i.test(image)) return { url: image };
    const data = /^data:(image\/(?:png|jpeg|webp));base64,(.*)$/is.exec(image);
    const bytes = data ? fromBase64(data[2].replace(/\s+/g, '')) : null;
    if (!data || !bytes) throw new Error(FIREFLY_UNUSABLE_IMAGE);
    const headers = mergeHeaders(await this.credentialHeaders(), { 'Content-Type': data[1].toLowerCase() });
    const answer: any = await sendWithRetries(
      { url: `${this.baseUrl}/v2/storage/image`, method: 'POST', headers, body: bytes },
      jsonAnswer((status, text) => this.refusalText(status, text)),
      { retries: 3, waitMs: doublingWaitMs, logPrefix: LOG },
    );
    const id = idOf(answer?.images?.[0]?.id);
    if (!id) throw new Error(FIREFLY_UNUSABLE_IMAGE);
    return { uploadId: id };
  }

  /** The job's state at /v3/status/{jobId} on the service's own host (the statusUrl it answers names it). */
  async getTaskStatus({ taskId }: { taskId: string }): Promise<TaskStatusInfo> {
    try {
      const answer: any = await this.getRequest(`/v3/status/${taskId}`);
      const first = Array.isArray(answer?.result?.outputs) ? answer.result.outputs[0] : undefined;
      const output = firstTextOf(first?.image?.url, first?.video?.url);
      const reason = firstTextOf(answer?.message, answer?.errors?.[0]?.message, textOf(answer?.error_code));
      return taskStatusInfo(this.mapStatus(answer?.status), this.getStatusMessage(answer?.status), output, reason);
    } catch (error) {
      return failedStatusRead(error);
    }
  }

  mapStatus(word: string): GenerationStatus {
    return mapStatusWord(fireflyWords, word);
  }

  getStatusMessage(word: string): string {
    return statusMessage(word);
  }
}
