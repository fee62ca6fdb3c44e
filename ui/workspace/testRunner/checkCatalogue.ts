// The fixed catalogue of simulated application checks, in display and run order.

export type SuiteKey = 'api' | 'generation' | 'task' | 'storage' | 'integration';

export interface CheckEntry {
  id: string;
  name: string;
  description: string;
}

export interface SuiteEntry {
  key: SuiteKey;
  name: string;
  checks: CheckEntry[];
}

export const checkCatalogue: readonly SuiteEntry[] = [
  {
    key: 'api',
    name: 'API连接测试',
    checks: [
      { id: 'api-1', name: 'API密钥管理', description: '测试API密钥的设置和获取' },
      { id: 'api-2', name: '连接测试', description: '测试API连接功能' },
      { id: 'api-3', name: '多提供商支持', description: '测试多个API提供商' },
    ],
  },
  {
    key: 'generation',
    name: '内容生成测试',
    checks: [
      { id: 'gen-1', name: '图片生成', description: '测试图片生成功能' },
      { id: 'gen-2', name: '视频生成', description: '测试视频生成功能' },
      { id: 'gen-3', name: '进度报告', description: '测试生成进度报告' },
      { id: 'gen-4', name: '错误处理', description: '测试生成失败时的错误处理' },
    ],
  },
  {
    key: 'task',
    name: '任务队列测试',
    checks: [
      { id: 'task-1', name: '任务创建', description: '测试任务创建和管理' },
      { id: 'task-2', name: '优先级排序', description: '测试任务优先级排序' },
      { id: 'task-3', name: '任务执行', description: '测试任务执行流程' },
      { id: 'task-4', name: '暂停/恢复', description: '测试任务暂停和恢复功能' },
      { id: 'task-5', name: '重试机制', description: '测试失败任务的重试功能' },
    ],
  },
  {
    key: 'storage',
    name: '本地存储测试',
    checks: [
      { id: 'storage-1', name: '文件保存', description: '测试文件保存功能' },
      { id: 'storage-2', name: '文件管理', description: '测试文件管理功能' },
      { id: 'storage-3', name: '路径配置', description: '测试存储路径配置' },
      { id: 'storage-4', name: '统计信息', description: '测试存储统计信息' },
    ],
  },
  {
    key: 'integration',
    name: '集成测试',
    checks: [
      { id: 'int-1', name: '完整图片流程', description: '测试完整的图片生成流程' },
      { id: 'int-2', name: '完整视频流程', description: '测试完整的视频生成流程' },
      { id: 'int-3', name: '并发处理', description: '测试多任务并发处理' },
      { id: 'int-4', name: '错误恢复', description: '测试系统错误恢复能力' },
      { id: 'int-5', name: '数据流完整性', description: '测试各模块间数据流转' },
    ],
  },
];
