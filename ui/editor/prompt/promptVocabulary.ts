// The fixed vocabulary of the prompt analyser and optimiser. All matching is
// done on lower-cased text.

/** Vague words and phrases, matched as whole words. */
export const VAGUE_WORDS = [
  'nice', 'good', 'beautiful', 'pretty', 'great', 'awesome', 'cool', 'something', 'thing', 'stuff', 'like',
  'kind of', 'sort of', 'very', 'really', 'extremely', 'super', 'quite', 'fairly', 'a lot', 'many', 'much',
  'some', 'several', 'various',
] as const;

/** Quality phrases; the first three are the ones the optimiser adds. */
export const QUALITY_PHRASES = [
  'ultra detailed', 'hyper detailed', 'highly detailed', 'photorealistic', 'realistic', 'true to life',
  '8k resolution', '4k resolution', 'high definition', 'sharp focus', 'crystal clear', 'crisp details',
  'masterpiece', 'best quality', 'award winning', 'professional', 'commercial grade', 'studio quality',
] as const;

export const QUALITY_KEYWORDS_ADDED = QUALITY_PHRASES.slice(0, 3);

export const TECHNICAL_TERMS = ['softbox lighting', 'three-point lighting', 'depth of field', 'ray tracing'] as const;

export const THEMES: ReadonlyArray<{ name: string; words: readonly string[] }> = [
  { name: 'nature', words: ['forest', 'mountain', 'ocean', 'sky', 'sunset', 'sunrise', 'landscape', 'garden', 'park'] },
  { name: 'portrait', words: ['person', 'face', 'portrait', 'human', 'character', 'model'] },
  { name: 'product', words: ['product', 'item', 'object', 'merchandise', 'goods'] },
  { name: 'architecture', words: ['building', 'architecture', 'house', 'skyscraper', 'interior', 'exterior'] },
  { name: 'animal', words: ['animal', 'pet', 'wildlife', 'bird', 'dog', 'cat', 'creature'] },
  { name: 'fantasy', words: ['fantasy', 'magic', 'dragon', 'wizard', 'fairy', 'mythical', 'epic'] },
  { name: 'sci-fi', words: ['sci-fi', 'science fiction', 'space', 'future', 'cyberpunk', 'robot', 'spaceship'] },
];

type TemsTable = Readonly<Record<string, readonly string[]>>;

export const TIME_LIGHTING: TemsTable = {
  'golden-hour': ['golden hour lighting', 'warm sunset light', 'golden hour', 'soft evening light', '黄昏时分', '黄金时刻', '暖色调夕阳'],
  'blue-hour': ['blue hour', 'twilight lighting', 'cool blue ambient', '蓝调时刻', '黄昏暮色', '冷色调环境光'],
  midday: ['harsh sunlight', 'bright daylight', 'high key lighting', '正午阳光', '明亮日光', '高调照明'],
  overcast: ['soft overcast light', 'diffused daylight', 'cloudy day lighting', '阴天', '柔和漫射光', '多云日光'],
  night: ['night scene', 'dark ambient', 'moonlight', '夜晚场景', '黑暗环境', '月光'],
  dawn: ['dawn lighting', 'early morning light', 'soft sunrise', '黎明', '晨光', '日出时分'],
  dusk: ['dusk lighting', 'evening light', 'sunset colors', '黄昏', '暮色', '日落色彩'],
};

export const ENTITY: TemsTable = {
  product: ['product photography', 'commercial product', 'showcase item', '产品摄影', '商业产品', '展示物品'],
  character: ['character design', 'portrait', 'human figure', '角色设计', '人物肖像', '人体形态'],
  architecture: ['architectural render', 'building visualization', 'interior design', '建筑渲染', '建筑可视化', '室内设计'],
  vehicle: ['vehicle render', 'car design', 'automotive visualization', '车辆渲染', '汽车设计', '汽车可视化'],
  machinery: ['machinery', 'equipment', 'mechanical device', '机械设备', '工业设备', '机械装置'],
  nature: ['nature scene', 'landscape', 'environment', '自然场景', '风景', '环境'],
  abstract: ['abstract', 'conceptual', 'artistic composition', '抽象', '概念性', '艺术构图'],
};

export const MOTION: TemsTable = {
  static: ['static', 'stationary', 'no motion', '静态', '固定', '无运动'],
  'slow-motion': ['slow motion', 'slow-mo', 'gentle movement', '慢动作', '缓慢移动', '轻柔运动'],
  'fast-motion': ['fast motion', 'time-lapse', 'speed effect', '快动作', '延时摄影', '速度效果'],
  dynamic: ['dynamic pose', 'action shot', 'energetic', '动态姿势', '动作镜头', '活力感'],
  flowing: ['flowing', 'fluid motion', 'smooth movement', '流动', '流体运动', '平滑移动'],
  explosion: ['explosion', 'burst', 'impact', '爆炸', '爆发', '冲击'],
  rotation: ['rotating', 'spinning', '360 rotation', '旋转', '自转', '360度旋转'],
};

export const STYLE: TemsTable = {
  photorealistic: ['photorealistic', 'realistic', 'true-to-life', '照片级真实', '写实', '逼真'],
  cinematic: ['cinematic', 'film look', 'movie quality', '电影质感', '影片效果', '电影级'],
  minimalist: ['minimalist', 'clean', 'simple', '极简', '简洁', '简单'],
  luxury: ['luxury', 'elegant', 'premium', '奢侈', '优雅', '高端'],
  vintage: ['vintage', 'retro', 'classic', '复古', '经典', '老式'],
  futuristic: ['futuristic', 'sci-fi', 'cyberpunk', '未来感', '科幻', '赛博朋克'],
  artistic: ['artistic', 'painterly', 'art gallery', '艺术感', '绘画风格', '画廊级'],
};

export type RenderCategory =
  | 'product-render'
  | 'industrial-render'
  | 'model-render'
  | '3d-render'
  | 'product-animation'
  | 'industrial-animation'
  | 'model-animation';

export const RENDER_CATEGORIES: ReadonlyArray<{ value: RenderCategory; label: string; keywords: readonly string[] }> = [
  { value: 'product-render', label: '产品渲染', keywords: ['professional product photography', 'studio lighting', 'softbox lighting'] },
  { value: 'industrial-render', label: '工业渲染', keywords: ['industrial design visualization', 'factory environment', 'metallic textures'] },
  { value: 'model-render', label: '模型渲染', keywords: ['3D model render', 'turntable animation style', 'clean environment'] },
  { value: '3d-render', label: '三维渲染', keywords: ['cinematic 3D render', 'Blender Cycles render', 'octane render'] },
  { value: 'product-animation', label: '产品动画', keywords: ['product animation', '360° turntable rotation', 'smooth motion'] },
  { value: 'industrial-animation', label: '工业动画', keywords: ['industrial animation', 'technical animation', 'assembly process'] },
  { value: 'model-animation', label: '模型动画', keywords: ['3D model animation', 'rigged character animation', 'smooth motion capture'] },
];

export type ShotType =
  | 'auto'
  | 'close-up'
  | 'medium-close-up'
  | 'medium-shot'
  | 'medium-full-shot'
  | 'full-shot'
  | 'wide-shot'
  | 'extreme-wide-shot';

export const SHOT_TYPES: ReadonlyArray<{ value: ShotType; label: string; phrase: string | null }> = [
  { value: 'auto', label: '智能识别', phrase: null },
  { value: 'close-up', label: '特写', phrase: 'extreme close-up shot, focusing on fine details, macro perspective, 特写镜头, 微距视角, 聚焦细节' },
  { value: 'medium-close-up', label: '中近景', phrase: 'medium close-up shot, showing product details and partial context, 中近景, 展示产品细节和部分背景' },
  { value: 'medium-shot', label: '中景', phrase: 'medium shot, showing full product with minimal surrounding context, 中景, 展示完整产品, 简洁背景' },
  { value: 'medium-full-shot', label: '中全景', phrase: 'medium full shot, showing product in its immediate environment, 中全景, 展示产品及其周围环境' },
  { value: 'full-shot', label: '全景', phrase: 'full shot, showing entire product in full context, 全景, 完整展示产品' },
  { value: 'wide-shot', label: '远景', phrase: 'wide shot, showing product in large environment, wide perspective, 远景, 广阔视角, 大环境' },
  { value: 'extreme-wide-shot', label: '超广角', phrase: 'extreme wide shot, vast perspective, showing product in grand environment, 超广角, 宏大场景' },
];

export type OptimizationLevel = 'basic' | 'standard' | 'advanced';

export const OPTIMIZATION_LEVELS: ReadonlyArray<{ value: OptimizationLevel; label: string }> = [
  { value: 'basic', label: '基础 - 仅保留原始' },
  { value: 'standard', label: '标准 - 推荐' },
  { value: 'advanced', label: '高级 - 完整优化' },
];
