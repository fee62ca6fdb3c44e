export type ModelType = 'image' | 'video' | 'both' | 'audio';
export type ModelSpeed = 'slow' | 'medium' | 'fast';

export interface VoiceOption {
  voice_id: string;
  name: string;
  gender: 'female' | 'male';
  language: string;
  description: string;
}

export interface ModelInfo {
  id: string;
  name: string;
  /** Model-registry provider id. */
  provider: string;
  type: ModelType;
  description: string;
  capabilities: string[];
  maxResolution?: string;
  maxDuration?: number;
  costPerImage?: number;
  costPerMinute?: number;
  estimatedSpeed: ModelSpeed;
  qualityRating: number;
  isActive: boolean;
  isPopular?: boolean;
  tags: string[];
  /** The modes an image node offers for the model; without it the node derives them from `capabilities`. */
  supportedModes?: { textToImage: boolean; imageToImage: boolean; reference: boolean };
  voiceOptions?: VoiceOption[];
}

const allModes = { textToImage: true, imageToImage: true, reference: true };
const noReference = { textToImage: true, imageToImage: true, reference: false };
const textOnly = { textToImage: true, imageToImage: false, reference: false };
const t2v = 'text-to-video';
const i2v = 'image-to-video';
const t2i = 'text-to-image';
const i2i = 'image-to-image';

function voice(voice_id: string, name: string, gender: VoiceOption['gender'], language: string, description: string): VoiceOption {
  return { voice_id, name, gender, language, description };
}

export const speechVoices: readonly VoiceOption[] = [
  voice('female-tianmei', '甜妹', 'female', '中文', '甜美可爱的女声'),
  voice('female-shaonv', '少女', 'female', '中文', '清新活泼的女声'),
  voice('female-yujie', '御姐', 'female', '中文', '成熟稳重的女声'),
  voice('male-xiaohei', '小黑', 'male', '中文', '磁性沉稳的男声'),
  voice('male-xiaobai', '小白', 'male', '中文', '清亮活泼的男声'),
  voice('male-xiaogang', '小刚', 'male', '中文', '硬朗有力的男声'),
  voice('male-xiaoyang', '小阳', 'male', '中文', '温暖阳光的男声'),
  voice('female-xiaoyuan', '小媛', 'female', '中文', '温柔亲切的女声'),
  voice('male-john', 'John', 'male', '英文', '英式英语男声'),
  voice('male-davis', 'Davis', 'male', '英文', '美式英语男声'),
  voice('female-emma', 'Emma', 'female', '英文', '英式英语女声'),
  voice('female-bella', 'Bella', 'female', '英文', '美式英语女声'),
  voice('male-joshua', 'Joshua', 'male', '英文', '低沉磁性的男声'),
  voice('female-amy', 'Amy', 'female', '英文', '甜美清晰的女声'),
  voice('male-eric', 'Eric', 'male', '英文', '年轻活力的男声'),
  voice('female-annie', 'Annie', 'female', '英文', '成熟知性的女声'),
];

/**
 * The built-in models, in registration order (the order of every list). The ARK, Seedream
 * and Jimeng ids are those the services list today (see volcengineModels.ts for the source).
 */
export function builtInModels(): ModelInfo[] {
  const models: ModelInfo[] = [
    {
      id: 'doubao-seedream-5-0-260128', name: '豆包 Seedream 5.0', provider: 'doubao', type: 'image',
      description: '字节跳动最新的图片生成模型', capabilities: [t2i, i2i, 'reference'],
      maxResolution: '4096x4096', costPerImage: 0.01, estimatedSpeed: 'medium', qualityRating: 4.5,
      isActive: true, isPopular: true, tags: ['高质量', '图片生成', '最新'], supportedModes: { ...allModes },
    },
    {
      id: 'doubao-seedance-1-5-pro-251215', name: '豆包 Seedance 1.5 Pro', provider: 'doubao', type: 'video',
      description: '豆包专业视频生成模型（推荐）', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 12, costPerMinute: 0.5, estimatedSpeed: 'medium', qualityRating: 4.8,
      isActive: true, isPopular: true, tags: ['视频生成', '高质量', '专业', '推荐'],
    },
    {
      id: 'doubao-seedream-5-0-pro-260628', name: '豆包 Seedream 5.0 Pro', provider: 'doubao', type: 'image',
      description: 'Seedream 5.0 专业版（1K–2K，不出组图）', capabilities: [t2i, i2i, 'reference'],
      maxResolution: '2048x2048', costPerImage: 0.02, estimatedSpeed: 'slow', qualityRating: 4.8,
      isActive: true, isPopular: true, tags: ['高质量', '图片生成', '最新'], supportedModes: { ...allModes },
    },
    {
      id: 'doubao-seedance-2-0-260128', name: '豆包 Seedance 2.0', provider: 'doubao', type: 'video',
      description: 'Seedance 2.0 视频生成（4–15 秒，有声）', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 15, costPerMinute: 0.6, estimatedSpeed: 'medium', qualityRating: 4.9,
      isActive: true, isPopular: true, tags: ['视频生成', '高质量', '最新'],
    },
    {
      id: 'doubao-seedance-2-0-fast-260128', name: '豆包 Seedance 2.0 Fast', provider: 'doubao', type: 'video',
      description: 'Seedance 2.0 快速版（480p/720p，4–15 秒）', capabilities: [t2v, i2v],
      maxResolution: '1280x720', maxDuration: 15, costPerMinute: 0.3, estimatedSpeed: 'fast', qualityRating: 4.5,
      isActive: true, isPopular: false, tags: ['视频生成', '快速'],
    },
    {
      id: 'doubao-seedream-4-5-251128', name: 'Seedream 4.5', provider: 'seedream', type: 'image',
      description: 'Seedream 图片生成（火山方舟）', capabilities: [t2i, i2i, 'reference'],
      maxResolution: '4096x4096', costPerImage: 0.008, estimatedSpeed: 'fast',
      qualityRating: 4.2, isActive: true, isPopular: true, tags: ['快速', '性价比高'], supportedModes: { ...allModes },
    },
    {
      id: 'kling-v1', name: '可灵 Kling v1', provider: 'kling', type: 'both',
      description: '快手可灵视频生成模型', capabilities: [t2v, i2v, t2i],
      maxResolution: '1920x1080', maxDuration: 20, costPerImage: 0.012, costPerMinute: 0.6, estimatedSpeed: 'medium',
      qualityRating: 4.7, isActive: true, isPopular: true, tags: ['视频优质', '高分辨率'],
    },
    {
      id: 'jimeng_t2i_v40', name: '即梦 4.0', provider: 'jimeng', type: 'image',
      description: '即梦图片生成 4.0（火山引擎视觉智能）', capabilities: [t2i, i2i, 'reference'],
      maxResolution: '4096x4096', costPerImage: 0.006, estimatedSpeed: 'fast',
      qualityRating: 4, isActive: true, isPopular: false, tags: ['经济实惠', '中文'], supportedModes: { ...allModes },
    },
    {
      id: 'jimeng_ti2v_v30_pro', name: '即梦视频 3.0 Pro', provider: 'jimeng', type: 'video',
      description: '即梦视频生成 3.0 Pro（火山引擎视觉智能）', capabilities: [t2v, i2v],
      maxResolution: '1920x1088', maxDuration: 10, costPerMinute: 0.3, estimatedSpeed: 'medium',
      qualityRating: 4, isActive: true, isPopular: false, tags: ['视频', '1080P'],
    },
    {
      id: 'stable-diffusion-xl', name: 'Stable Diffusion XL', provider: 'stableDiffusion', type: 'image',
      description: 'Stable Diffusion XL开源模型', capabilities: [t2i, i2i, 'inpainting', 'reference'],
      maxResolution: '2048x2048', costPerImage: 0.002, estimatedSpeed: 'slow', qualityRating: 4.3,
      isActive: true, isPopular: true, tags: ['开源', '可定制'], supportedModes: { ...allModes },
    },
    {
      id: 'midjourney-v6', name: 'Midjourney v6', provider: 'midjourney', type: 'image',
      description: 'Midjourney最新v6模型，艺术风格出色', capabilities: [t2i, i2i, 'variation', 'upscale'],
      maxResolution: '2048x2048', costPerImage: 0.04, estimatedSpeed: 'medium', qualityRating: 4.9,
      isActive: true, isPopular: true, tags: ['艺术风格', '高质量'], supportedModes: { ...noReference },
    },
    {
      // Phoenix 1.0 pictures from text: a reference picture would need an upload to Leonardo first.
      id: 'leonardo-v3', name: 'Leonardo AI v3', provider: 'leonardoAI', type: 'image',
      description: 'Leonardo AI专业级图片生成', capabilities: [t2i],
      maxResolution: '1536x1536', costPerImage: 0.015, estimatedSpeed: 'fast', qualityRating: 4.4,
      isActive: true, isPopular: false, tags: ['专业级'], supportedModes: { textToImage: true, imageToImage: false, reference: false },
    },
    // Ideogram 3.0 (https://developer.ideogram.ai/api-reference, read 2026-12-18); a picture to change is remixed.
    {
      id: 'ideogram-v3', name: 'Ideogram 3.0', provider: 'ideogram', type: 'image',
      description: 'Ideogram文字生成图片模型', capabilities: [t2i, i2i],
      maxResolution: '1536x1536', costPerImage: 0.06, estimatedSpeed: 'fast', qualityRating: 4.6,
      isActive: true, isPopular: false, tags: ['文字生成', '精准'], supportedModes: { ...noReference },
    },
    // Stability's Stable Image services and SD 3.5 (https://platform.stability.ai/docs/api-reference, read 2026-12-18);
    // its video API is retired. Core takes no picture; Ultra and SD 3.5 change one.
    {
      id: 'stable-image-core', name: 'Stable Image Core', provider: 'stabilityAI', type: 'image',
      description: 'Stability AI 快速图片生成', capabilities: [t2i],
      maxResolution: '1536x1536', costPerImage: 0.03, estimatedSpeed: 'fast', qualityRating: 4.3,
      isActive: true, isPopular: false, tags: ['官方', '快速'], supportedModes: { ...textOnly },
    },
    {
      id: 'stable-image-ultra', name: 'Stable Image Ultra', provider: 'stabilityAI', type: 'image',
      description: 'Stability AI 最高质量图片生成', capabilities: [t2i, i2i],
      maxResolution: '1536x1536', costPerImage: 0.08, estimatedSpeed: 'medium', qualityRating: 4.7,
      isActive: true, isPopular: false, tags: ['官方', '高质量'], supportedModes: { ...noReference },
    },
    {
      id: 'sd3.5-large', name: 'Stable Diffusion 3.5 Large', provider: 'stabilityAI', type: 'image',
      description: 'Stability AI 官方 SD 3.5 大模型', capabilities: [t2i, i2i],
      maxResolution: '1536x1536', costPerImage: 0.065, estimatedSpeed: 'medium', qualityRating: 4.5,
      isActive: true, isPopular: false, tags: ['官方', '可靠'], supportedModes: { ...noReference },
    },
    // Recraft V3 (https://www.recraft.ai/docs/api-reference/usage, read 2026-12-18).
    {
      id: 'recraftv3', name: 'Recraft V3', provider: 'recraftAI', type: 'image',
      description: 'Recraft 图片生成，写实、插画与矢量风格', capabilities: [t2i, i2i],
      maxResolution: '2048x1024', costPerImage: 0.04, estimatedSpeed: 'fast', qualityRating: 4.6,
      isActive: true, isPopular: false, tags: ['设计', '风格'], supportedModes: { ...noReference },
    },
    // OpenAI's image model, on the same key as its videos (https://platform.openai.com/docs/models, read 2026-12-18).
    {
      id: 'gpt-image-1', name: 'OpenAI GPT Image 1', provider: 'openaiSora', type: 'image',
      description: 'OpenAI 图片生成模型', capabilities: [t2i],
      maxResolution: '1536x1024', costPerImage: 0.04, estimatedSpeed: 'medium', qualityRating: 4.8,
      isActive: true, isPopular: false, tags: ['OpenAI', '高质量'], supportedModes: { ...textOnly },
    },
    {
      id: 'luma-dream-machine', name: 'Luma Dream Machine', provider: 'lumaAI', type: 'video',
      description: 'Luma AI视频生成模型', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 10, costPerMinute: 1, estimatedSpeed: 'slow', qualityRating: 4.8,
      isActive: true, isPopular: false, tags: ['视频', '高质量'],
    },
    {
      id: 'pika-1-0', name: 'Pika Labs v1.0', provider: 'pikaLabs', type: 'video',
      description: 'Pika Labs视频生成模型', capabilities: [t2v, i2v],
      maxResolution: '1280x720', maxDuration: 8, costPerMinute: 0.7, estimatedSpeed: 'fast', qualityRating: 4.3,
      isActive: true, isPopular: true, tags: ['快速', '视频'],
    },
    {
      id: 'haiper-v2', name: 'Haiper AI v2', provider: 'haiperAI', type: 'video',
      description: 'Haiper AI视频生成', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 15, costPerMinute: 0.65, estimatedSpeed: 'medium', qualityRating: 4.5,
      isActive: true, isPopular: false, tags: ['视频', '稳定'],
    },
    {
      id: 'minimax-video', name: 'MiniMax Video', provider: 'minimaxVideo', type: 'video',
      description: 'MiniMax视频生成模型', capabilities: [t2v, i2v],
      maxResolution: '1280x720', maxDuration: 10, costPerMinute: 0.45, estimatedSpeed: 'fast', qualityRating: 4.1,
      isActive: true, isPopular: false, tags: ['经济', '入门级'],
    },
    {
      id: 'hailuo-video-2.3', name: 'Hailuo Video-2.3', provider: 'hailuo', type: 'video',
      description: '海螺AI最新视频生成模型 2.3版本', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 10, costPerMinute: 0.55, estimatedSpeed: 'fast', qualityRating: 4.6,
      isActive: true, isPopular: true, tags: ['视频', '高清', '海螺AI'],
    },
    {
      id: 'minimax-image-01', name: 'MiniMax Image-01', provider: 'minimax', type: 'image',
      description: 'MiniMax最新图片生成模型，高质量文生图', capabilities: [t2i, i2i, 'reference'],
      maxResolution: '2048x2048', costPerImage: 0.015, estimatedSpeed: 'fast', qualityRating: 4.7,
      isActive: true, isPopular: true, tags: ['MiniMax', '高质量', '图片生成'], supportedModes: { ...allModes },
    },
    {
      id: 'adobe-firefly-3', name: 'Adobe Firefly 3', provider: 'adobeFirefly', type: 'image',
      description: 'Adobe Firefly图片生成', capabilities: [t2i, i2i, 'inpainting', 'reference'],
      maxResolution: '2048x2048', costPerImage: 0.03, estimatedSpeed: 'medium', qualityRating: 4.6,
      isActive: true, isPopular: false, tags: ['Adobe', '商业安全'], supportedModes: { ...allModes },
    },
    {
      id: 'openai-sora-preview', name: 'OpenAI Sora Preview', provider: 'openaiSora', type: 'video',
      description: 'OpenAI Sora视频生成预览', capabilities: [t2v, i2v],
      maxResolution: '1920x1080', maxDuration: 60, costPerMinute: 2, estimatedSpeed: 'slow', qualityRating: 5,
      isActive: true, isPopular: true, tags: ['OpenAI', '顶级质量'],
    },
    {
      id: 'wan2.2-t2v-a14b', name: '华为云 Wan2.2 文生视频', provider: 'huawei', type: 'video',
      description: '华为云 ModelArts Wan2.2-T2V-A14B 文生视频模型', capabilities: [t2v],
      maxResolution: '1920x1080', maxDuration: 10, costPerMinute: 0.5, estimatedSpeed: 'medium', qualityRating: 4.5,
      isActive: true, isPopular: true, tags: ['华为云', '文生视频', 'Wan2.2', '推荐'],
    },
    {
      id: 'speech-2.8-hd', name: 'MiniMax TTS HD', provider: 'minimax', type: 'audio',
      description: 'MiniMax 高质量文本转语音，2.8版本HD音质', capabilities: ['text-to-speech'],
      costPerMinute: 0.1, estimatedSpeed: 'fast', qualityRating: 4.9,
      isActive: true, isPopular: true, tags: ['音频', 'TTS', '语音合成', 'MiniMax', '推荐'],
      voiceOptions: speechVoices.map((v) => ({ ...v })),
    },
  ];
  return models;
}
